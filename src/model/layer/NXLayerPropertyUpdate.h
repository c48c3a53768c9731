#pragma once

#include "libs/mediatypes/VideoFrameHeader.h"
#include "model/layer/NXLayerProperties.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace tovikplayer {
class VideoFrameData;
}

namespace NuvexaIF {

class NXLayer;
class NXRootLayer;

// One layer's state in one frame, on its way from a renderer to the screen: its properties and the picture it shows.
// One thread gives it a frame with one of the setters; after that any thread may read it.
class NXLayerPropertyUpdate {
public:
    NXLayerPropertyUpdate();
    // An update with its own copy of a BGRA picture and a new content identifier.
    NXLayerPropertyUpdate(const std::shared_ptr<NXRootLayer>& inRootLayerRef, std::uint32_t inParNumerator,
                          std::uint32_t inParDenominator, std::int32_t inWidth, std::int32_t inHeight,
                          std::int32_t inRowBytes, const std::uint8_t* inVideoData);
    ~NXLayerPropertyUpdate();

    // Resets the properties to the picture's size and copies its BGRA rows; null pixels give a header-only frame.
    // Throws std::length_error when the rows cannot hold the width, or do not fit into a frame.
    void SetLayerVideoFrameData(std::uint32_t inParNumerator, std::uint32_t inParDenominator, std::int32_t inWidth,
                                std::int32_t inHeight, std::int32_t inRowBytes, const std::uint8_t* inPixels);
    // The same for a layer of the tree under inRootLayerRef, which the update names but does not keep alive.
    void SetLayerVideoFrameData(const std::shared_ptr<NXRootLayer>& inRootLayerRef, std::uint32_t inParNumerator,
                                std::uint32_t inParDenominator, std::int32_t inWidth, std::int32_t inHeight,
                                std::int32_t inRowBytes, const std::uint8_t* inPixels);
    // For a layer without a picture: takes the properties, and a header-only frame of their size.
    void SetLayerVideoFrameDataForLayer(const NXLayerProperties& inProperties);
    // Takes the properties and shows their mBinaryData, which is not mapped until it is first read.
    void SetLayerVideoFrameDataFromBinaryData(const NXLayerProperties& inProperties);
    // Takes the properties and shows a frame of the player library.
    void SetLayerVideoFrameDataFromPCVideoFrameData(const NXLayerProperties& inProperties,
                                                    std::shared_ptr<tovikplayer::VideoFrameData> inFrame);

    // Null without a frame, and for a block that is shorter than its header says.
    const tovikmediatypes::VideoFrameHeader* GetLayerVideoFrameHeader() const;
    // Null without a frame. A header-only frame has nothing behind this address: look at the header's size.
    const std::uint8_t* GetLayerVideoFrameData() const;
    // The frame is an NXStillFrame, so its texture is worth keeping.
    bool IsStillFrame() const { return mSource == Source::kStillFrame; }
    // The frame is the update's own copy, as a poster's is.
    bool OwnsFrame() const { return mSource == Source::kOwnBlock; }

    // Copies the floats only: the layer keeps its name, flags, content identifier and frame.
    void CopyLayerPropertiesToLayer(NXLayer& ioLayer) const;

    NXLayerProperties mLayerProperties;

private:
    enum class Source { kNone, kOwnBlock, kSharedBlock, kStillFrame, kPlayerFrame };

    void ReplaceSource(Source inSource);
    const tovikmediatypes::VideoFrameHeader* MapBinaryData() const;
    // For the trace: the header as far as it is known without mapping anything, and the two flags.
    const void* PeekHeader() const;
    bool OwnsMemory() const { return mSource == Source::kOwnBlock; }
    bool IsSharedMemory() const { return mSource == Source::kSharedBlock; }

    std::weak_ptr<NXRootLayer> mRootLayerRef;
    Source mSource = Source::kNone;
    std::vector<std::uint8_t> mOwnBlock;
    std::shared_ptr<tovikplayer::VideoFrameData> mVideoFrameDataRef;

    // Held apart from the properties, which their owner may overwrite while the block is mapped.
    std::shared_ptr<processcoordination::BinaryReference> mBinaryData;
    mutable std::mutex mMappingMutex;
    mutable const void* mBinaryDataPtr = nullptr;
};

} // namespace NuvexaIF
