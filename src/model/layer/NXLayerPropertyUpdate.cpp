/*
 * Holds the picture for one layer in one frame, which comes from the update's own block, a shared
 * block, a still frame or a player frame. Each setter ends up in ReplaceSource, which lets go of
 * the previous picture and records the new kind in mSource; the getters choose by that kind.
 * Shared blocks and still frames are mapped on the first read, under a mutex, and stay mapped
 * until the source is replaced or the update is destroyed. Setters and the destructor do not take
 * that mutex, so they must not run alongside readers.
 */
#include "model/layer/NXLayerPropertyUpdate.h"

#include "libs/core/SaturatingCast.h"
#include "libs/core/Trace.h"
#include "libs/medialink/BinaryReference.h"
#include "libs/player/VideoFrameData.h"
#include "model/clip/NXStillFrame.h"
#include "model/layer/NXLayer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace NuvexaIF {

using tovikmediatypes::VideoFrameHeader;

namespace {

constexpr char kCategory[] = "NXLayerPropertyUpdate";
constexpr int kBytesPerPixel = 4;
constexpr std::uint32_t kHeaderSize = tovikmediatypes::GetVideoFrameHeaderPaddedSize();

std::uint32_t CheckedPixelDataSize(std::int64_t inWidth, std::int64_t inHeight, std::int64_t inRowBytes)
{
    constexpr std::int64_t kMaxSize = std::numeric_limits<std::int32_t>::max() - kHeaderSize;
    // The arguments are 64 bits wide so that products of 32-bit sizes cannot overflow. A width of
    // 1920 needs rows of at least 7680 bytes, and 1080 such rows make 8294400. Header and pixels
    // together must stay within a signed 32-bit size.
    if (inWidth < 0 || inHeight < 0 || inRowBytes < inWidth * kBytesPerPixel || inHeight * inRowBytes > kMaxSize)
        throw std::length_error("the picture does not fit into a frame");
    return static_cast<std::uint32_t>(inHeight * inRowBytes);
}

} // namespace

NXLayerPropertyUpdate::NXLayerPropertyUpdate()
{
    TOVIK_TRACE(kCategory, 6, "NXLayerPropertyUpdate::NXLayerPropertyUpdate() (this, mHeaderPtr): (", this, ", ",
                PeekHeader(), ")");
}

NXLayerPropertyUpdate::NXLayerPropertyUpdate(const std::shared_ptr<NXRootLayer>& inRootLayerRef,
                                             std::uint32_t inParNumerator, std::uint32_t inParDenominator,
                                             std::int32_t inWidth, std::int32_t inHeight, std::int32_t inRowBytes,
                                             const std::uint8_t* inVideoData)
    : mRootLayerRef(inRootLayerRef)
{
    TOVIK_TRACE(kCategory, 6, "NXLayerPropertyUpdate::NXLayerPropertyUpdate() (this, inRootLayerRef, inVideoData): (",
                this, ", ", inRootLayerRef, ", ", static_cast<const void*>(inVideoData), ")");
    // The identifier outlasts the call below, because SetDefaultsForSize does not touch it.
    mLayerProperties.mContentId = tovikcore::Guid::CreateUnique();
    SetLayerVideoFrameData(inParNumerator, inParDenominator, inWidth, inHeight, inRowBytes, inVideoData);
}

NXLayerPropertyUpdate::~NXLayerPropertyUpdate()
{
    TOVIK_TRACE(kCategory, 6, "~NXLayerPropertyUpdate (this, mHeaderPtr, mOwnMemory, mIsPCMemory, NXRootLayerRef): (",
                this, ", ", PeekHeader(), ", ", OwnsMemory(), ", ", IsSharedMemory(), ", ", mRootLayerRef.lock(), ")");
    // The mapping is a plain pointer that no member's destructor would release, so it has to be
    // given back here.
    ReplaceSource(Source::kNone);
}

void NXLayerPropertyUpdate::SetLayerVideoFrameData(std::uint32_t inParNumerator, std::uint32_t inParDenominator,
                                                   std::int32_t inWidth, std::int32_t inHeight, std::int32_t inRowBytes,
                                                   const std::uint8_t* inPixels)
{
    // Null pixels skip the check and give a size of zero, so that the copy below reads nothing.
    // Otherwise the source must hold inRowBytes for every row, the last one included.
    const std::uint32_t pixelDataSize = inPixels ? CheckedPixelDataSize(inWidth, inHeight, inRowBytes) : 0;
    VideoFrameHeader header = tovikmediatypes::MakeVideoFrameHeader(
        {.width = inWidth, .height = inHeight, .pixelAspectRatio = {inParNumerator, inParDenominator}},
        static_cast<std::uint32_t>(inRowBytes), pixelDataSize);
    header.colorSpaceId = {};

    // The new block is complete before the old source is dropped. If the check or the allocation
    // throws, the update keeps its previous picture, and inPixels may even point into the old
    // block.
    std::vector<std::uint8_t> block(header.totalSize);
    std::copy_n(inPixels, pixelDataSize, tovikmediatypes::WriteVideoFrameHeader(block.data(), header).GetPixels());
    ReplaceSource(Source::kOwnBlock);
    mOwnBlock = std::move(block);
    mLayerProperties.SetDefaultsForSize(static_cast<float>(inWidth), static_cast<float>(inHeight));

    TOVIK_TRACE(kCategory, 6,
                "NXLayerPropertyUpdate::SetLayerVideoFrameData (this, mRootLayerRef, mHeaderPtr, allocSize)(w,h): (",
                this, ", ", mRootLayerRef.lock(), ", ", PeekHeader(), ", ", header.totalSize, ")(", inWidth, ", ",
                inHeight, ")");
}

void NXLayerPropertyUpdate::SetLayerVideoFrameData(const std::shared_ptr<NXRootLayer>& inRootLayerRef,
                                                   std::uint32_t inParNumerator, std::uint32_t inParDenominator,
                                                   std::int32_t inWidth, std::int32_t inHeight, std::int32_t inRowBytes,
                                                   const std::uint8_t* inPixels)
{
    mRootLayerRef = inRootLayerRef;
    SetLayerVideoFrameData(inParNumerator, inParDenominator, inWidth, inHeight, inRowBytes, inPixels);
}

void NXLayerPropertyUpdate::SetLayerVideoFrameDataForLayer(const NXLayerProperties& inProperties)
{
    constexpr auto whole = tovikcore::SaturatingCast<std::int32_t>;
    const float width = inProperties.mValues[kNXWidth];
    SetLayerVideoFrameData(1, 1, whole(width), whole(inProperties.mValues[kNXHeight]), whole(kBytesPerPixel * width),
                           nullptr);
    // Has to come last, because the call above resets the properties to defaults. A width of 1920
    // passes 7680 as the row bytes, though no rows are stored.
    mLayerProperties = inProperties;
}

void NXLayerPropertyUpdate::SetLayerVideoFrameDataFromBinaryData(const NXLayerProperties& inProperties)
{
    // The cast gives null for a null reference too, which then counts as a shared block; the
    // getters return null for it.
    const bool isStill = dynamic_cast<const NXStillFrame*>(inProperties.mBinaryData.get()) != nullptr;
    ReplaceSource(isStill ? Source::kStillFrame : Source::kSharedBlock);
    mLayerProperties = inProperties;
    // Must follow ReplaceSource, which clears this member and needs the old reference to release
    // its mapping.
    mBinaryData = inProperties.mBinaryData;
    TOVIK_TRACE(kCategory, 6,
                "NXLayerPropertyUpdate::SetLayerVideoFrameDataFromBinaryData "
                "(this, mHeaderPtr, mOwnMemory, mIsPCMemory)(w,h): (",
                this, ", ", PeekHeader(), ", ", OwnsMemory(), ", ", IsSharedMemory(), ")");
}

void NXLayerPropertyUpdate::SetLayerVideoFrameDataFromPCVideoFrameData(
    const NXLayerProperties& inProperties, std::shared_ptr<tovikplayer::VideoFrameData> inFrame)
{
    // A null frame becomes kNone, so the getters can use mVideoFrameDataRef under kPlayerFrame
    // without a test. The test has to come before the frame is moved from.
    ReplaceSource(inFrame ? Source::kPlayerFrame : Source::kNone);
    mLayerProperties = inProperties;
    mVideoFrameDataRef = std::move(inFrame);
    TOVIK_TRACE(kCategory, 6,
                "NXLayerPropertyUpdate::SetLayerVideoFrameDataFromPCVideoFrameData "
                "(this, mHeaderPtr, mOwnMemory, mIsPCMemory)(w,h): (",
                this, ", ", PeekHeader(), ", ", OwnsMemory(), ", ", IsSharedMemory(), ")");
}

const VideoFrameHeader* NXLayerPropertyUpdate::GetLayerVideoFrameHeader() const
{
    if (mSource == Source::kPlayerFrame)
        return mVideoFrameDataRef->GetFrameHeader();
    if (mSource == Source::kOwnBlock)
        return reinterpret_cast<const VideoFrameHeader*>(mOwnBlock.data());
    return mBinaryData ? MapBinaryData() : nullptr;
}

const std::uint8_t* NXLayerPropertyUpdate::GetLayerVideoFrameData() const
{
    if (mSource == Source::kPlayerFrame)
        return mVideoFrameDataRef->GetFrameData();
    // Goes through the header, so a block that is too short for its header gives null here as
    // well.
    const VideoFrameHeader* header = GetLayerVideoFrameHeader();
    return header ? header->GetPixels() : nullptr;
}

void NXLayerPropertyUpdate::CopyLayerPropertiesToLayer(NXLayer& ioLayer) const
{
    TOVIK_TRACE(kCategory, 6,
                "NXLayerPropertyUpdate::CopyLayerPropertiesToLayer(this, mOwnMemory, mIsPCMemory)(w,h): (", this, ", ",
                OwnsMemory(), ", ", IsSharedMemory(), ", ", mSource == Source::kPlayerFrame, ")");
    ioLayer.mLayerProperties.mValues = mLayerProperties.mValues;
}

void NXLayerPropertyUpdate::ReplaceSource(Source inSource)
{
    // The mapping goes back to the reference that supplied it, so this must come before the reset.
    // Clearing the pointer makes the next read map the new block instead of using the old address.
    if (mBinaryDataPtr)
        mBinaryData->ReleaseData(std::exchange(mBinaryDataPtr, nullptr));
    mBinaryData.reset();
    mVideoFrameDataRef.reset();
    mOwnBlock.clear();
    mSource = inSource;
}

const VideoFrameHeader* NXLayerPropertyUpdate::MapBinaryData() const
{
    const std::lock_guard lock(mMappingMutex);
    // Later readers share the first mapping. If GetData returned null, nothing is remembered and
    // the next call tries again.
    if (!mBinaryDataPtr)
        mBinaryDataPtr = mBinaryData->GetData();
    const auto* header = static_cast<const VideoFrameHeader*>(mBinaryDataPtr);
    const std::uint32_t size = mBinaryData->GetSize();
    // The size is compared with the header's before totalSize is read, so a tiny block is not read
    // past its end. A header that claims 8000 bytes in a block of 6000 gives null, but the block
    // stays mapped until ReplaceSource.
    return header && size >= kHeaderSize && header->totalSize <= size ? header : nullptr;
}

const void* NXLayerPropertyUpdate::PeekHeader() const
{
    // Gives null for a player frame and for a block that has not been read yet, so that tracing
    // does not cause a mapping.
    return OwnsMemory() ? mOwnBlock.data() : mBinaryDataPtr;
}

} // namespace NuvexaIF
