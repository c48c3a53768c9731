#pragma once

#include "libs/core/Geometry.h"
#include "libs/mediatypes/ColorSpace.h"
#include "libs/mediatypes/FieldType.h"
#include "libs/mediatypes/PixelFormat.h"
#include "libs/mediatypes/Time.h"

#include <string>
#include <vector>

namespace vantrel {

// How frames are to be rendered. A media file's renderer heeds the formats, the size, the field type, the quality and
// the decoder's threads; the rest is carried for the link protocol.
class VideoRenderOptions {
public:
    bool operator==(const VideoRenderOptions&) const = default;

    // In order of preference. A renderer takes the first that it can make, and BGRA 8u when it can make none.
    const std::vector<tovikmediatypes::PixelFormat>& GetPixelFormats() const { return mPixelFormats; }
    void SetPixelFormats(std::vector<tovikmediatypes::PixelFormat> inFormats) { mPixelFormats = std::move(inFormats); }

    // The size of the frames, already reduced. A side of 0 stands for the source's, divided by the downsample factor.
    tovikcore::Rect GetBounds() const { return mBounds; }
    void SetBounds(int32_t inWidth, int32_t inHeight) { mBounds = {0, 0, inWidth, inHeight}; }

    tovikcore::Point GetDownsampleFactor() const { return mDownsampleFactor; }
    void SetDownsampleFactor(int32_t inX, int32_t inY) { mDownsampleFactor = {inX, inY}; }

    tovikmediatypes::RenderQuality GetRenderQuality() const { return mRenderQuality; }
    void SetRenderQuality(tovikmediatypes::RenderQuality inQuality) { mRenderQuality = inQuality; }

    tovikmediatypes::FieldType GetFieldType() const { return mFieldType; }
    void SetFieldType(tovikmediatypes::FieldType inType) { mFieldType = inType; }

    bool GetRenderBackgroundColor() const { return mRenderBackgroundColor; }
    void SetRenderBackgroundColor(bool inRender) { mRenderBackgroundColor = inRender; }

    const tovikcore::Rect& GetRegionOfInterest() const { return mRegionOfInterest; }
    void SetRegionOfInterest(const tovikcore::Rect& inRegion) { mRegionOfInterest = inRegion; }

    const tovikmediatypes::RatioTime& GetTimeStep() const { return mTimeStep; }
    void SetTimeStep(const tovikmediatypes::RatioTime& inStep) { mTimeStep = inStep; }

    bool GetRenderGuideLayers() const { return mRenderGuideLayers; }
    void SetRenderGuideLayers(bool inRender) { mRenderGuideLayers = inRender; }

    bool GetUsePreviewFiles() const { return mUsePreviewFiles; }
    void SetUsePreviewFiles(bool inUse) { mUsePreviewFiles = inUse; }

    const std::u16string& GetAppSpecificRenderOptionsJSONString() const { return mAppSpecificOptions; }
    void SetAppSpecificRenderOptionsJSONString(std::u16string inText) { mAppSpecificOptions = std::move(inText); }

    const tovikmediatypes::ColorSpace& GetColorSpace() const { return mColorSpace; }
    void SetColorSpace(tovikmediatypes::ColorSpace inSpace) { mColorSpace = std::move(inSpace); }

    int32_t GetCaptionStreamFormat() const { return mCaptionStreamFormat; }
    void SetCaptionStreamFormat(int32_t inFormat) { mCaptionStreamFormat = inFormat; }

    bool GetUseProxies() const { return mUseProxies; }
    void SetUseProxies(bool inUse) { mUseProxies = inUse; }

    // The most threads that one decoder may take, or 0 for as many as are worthwhile. Each holds pictures of its own.
    int32_t GetMostDecoderThreads() const { return mMostDecoderThreads; }
    void SetMostDecoderThreads(int32_t inCount) { mMostDecoderThreads = inCount; }

private:
    std::vector<tovikmediatypes::PixelFormat> mPixelFormats;
    tovikcore::Rect mBounds;
    tovikcore::Point mDownsampleFactor{1, 1};
    tovikmediatypes::RenderQuality mRenderQuality = tovikmediatypes::RenderQuality::kHigh;
    tovikmediatypes::FieldType mFieldType = tovikmediatypes::FieldType::kProgressive;
    bool mRenderBackgroundColor = false;
    tovikcore::Rect mRegionOfInterest;
    tovikmediatypes::RatioTime mTimeStep;
    bool mRenderGuideLayers = false;
    bool mUsePreviewFiles = false;
    std::u16string mAppSpecificOptions;
    tovikmediatypes::ColorSpace mColorSpace = tovikmediatypes::GetDefaultColorSpace();
    int32_t mCaptionStreamFormat = 0;
    bool mUseProxies = false;
    int32_t mMostDecoderThreads = 0;
};

} // namespace vantrel
