/*
 * Wraps a poster or a playback frame in a layer transaction. Posters and clip frames become an
 * update stored under the root layer's name, in a new tree whose root takes the size of that
 * update once it has been fitted to the pixel shape. A sequence frame's packet already holds a
 * transaction, which is adjusted in place and returned.
 */
#include "playback/player/FrameTransactions.h"

#include "libs/player/VideoPlaybackStream.h"
#include "model/layer/NXLayer.h"
#include "model/layer/NXLayerPropertyUpdate.h"
#include "model/layer/NXLayerTransaction.h"
#include "playback/NXSequencePlayerPacket.h"

#include <limits>
#include <stdexcept>

namespace NuvexaIF {
namespace {

// Gives the root's update the size at which its picture is to be seen, which counts in the shape of the pixels.
void FitRootLayerToView(NXLayerPropertyUpdate& ioUpdate)
{
    const tovikmediatypes::VideoFrameHeader* header = ioUpdate.GetLayerVideoFrameHeader();
    if (!header)
        return;
    const uint32_t numerator = header->pixelAspectRatio.GetNumerator();
    const uint32_t denominator = header->pixelAspectRatio.GetDenominator();
    // The pixel shape stretches the width alone: 1440 pixels at 4:3 give 1920, and 720 at 10:11
    // give 654, as the division truncates. The product is taken in 64 bits to avoid overflow, and
    // a ratio with a zero in it leaves the width as it is.
    const int64_t width = numerator && denominator ? int64_t{header->width} * numerator / denominator : header->width;
    ioUpdate.mLayerProperties.SetCenteredSize(static_cast<float>(width), static_cast<float>(header->height));
}

// The root is given its size here, before anybody can draw it, and is not touched afterwards.
std::shared_ptr<NXLayerTransaction> MakeOneLayerTransaction(const std::shared_ptr<NXLayerPropertyUpdate>& inUpdate)
{
    // Fitting comes first, since the root below is made from the size it writes.
    FitRootLayerToView(*inUpdate);
    const auto& values = inUpdate->mLayerProperties.mValues;
    const auto transaction = NXLayerTransaction::Create(
        std::make_shared<NXRootLayer>(kRootLayerName, values[kNXWidth], values[kNXHeight], 0));
    transaction->SetLayerUpdate(inUpdate, kRootLayerName);
    return transaction;
}

// In the engine's order, bottom row first.
std::vector<uint8_t> CopyPosterRows(const NXPosterFrameData& inPoster)
{
    const int64_t size = int64_t{inPoster.rowBytes} * inPoster.height;
    // With rowBytes at least width and width at least 0, a size that passes cannot be negative, so
    // the cast below keeps its value.
    if (inPoster.width < 0 || inPoster.rowBytes < inPoster.width || inPoster.height < 0 ||
        size > std::numeric_limits<int32_t>::max())
        throw std::length_error("the poster's size is not that of a picture");

    std::vector<uint8_t> rows(static_cast<size_t>(size));
    if (!inPoster.pixels || size > inPoster.dataSize)
        return rows;
    for (int64_t row = 0; row < inPoster.height; ++row) {
        // A top-down poster is flipped: of 3 rows, row 0 is copied from row 2.
        const int64_t source = inPoster.bottomUp ? row : inPoster.height - 1 - row;
        std::copy_n(static_cast<const uint8_t*>(inPoster.pixels) + source * inPoster.rowBytes, inPoster.rowBytes,
                    rows.begin() + row * inPoster.rowBytes);
    }
    return rows;
}

std::shared_ptr<NXLayerTransaction> MakeClipFrameTransaction(std::shared_ptr<tovikplayer::VideoFrameData> inFrameData,
                                                             const FrameReduction& inReduction)
{
    NXLayerProperties properties;
    properties.SetDefaults();
    properties.mContentId = tovikcore::Guid::CreateUnique();
    const auto update = std::make_shared<NXLayerPropertyUpdate>();
    update->SetLayerVideoFrameDataFromPCVideoFrameData(properties, std::move(inFrameData));

    const auto transaction = MakeOneLayerTransaction(update);
    transaction->mDownsampleFactor = inReduction.downsampleFactor;
    transaction->mRootLayer->mLayerProperties.mHorizontalDownsampleOnly = inReduction.horizontalOnly;
    return transaction;
}

} // namespace

std::shared_ptr<NXLayerTransaction> MakePosterTransaction(const NXPosterFrameData& inPoster)
{
    // The copied rows are a temporary that lives until this statement ends, so their pointer holds
    // only while the update is constructed.
    return MakeOneLayerTransaction(std::make_shared<NXLayerPropertyUpdate>(
        nullptr, inPoster.pixelAspectRatio.numerator, inPoster.pixelAspectRatio.denominator, inPoster.width,
        inPoster.height, inPoster.rowBytes, CopyPosterRows(inPoster).data()));
}

std::shared_ptr<NXLayerTransaction> MakeFrameTransaction(const tovikplayer::VideoFrameDisplayInfo& inFrame,
                                                         const FrameReduction& inReduction)
{
    std::shared_ptr<NXLayerTransaction> transaction;
    // The cast tells the two kinds apart: a sequence's frame is a packet, and its transaction must
    // not have been reset yet.
    if (const auto* packet = dynamic_cast<const NXSequencePlayerPacket*>(inFrame.frameData.get())) {
        // The sequence's root is shared with frames that are being drawn, so only this frame's update is fitted.
        transaction = packet->GetTransaction();
        if (const auto update = transaction->FindLayerUpdate(kRootLayerName))
            FitRootLayerToView(*update);
    } else {
        transaction = MakeClipFrameTransaction(inFrame.frameData, inReduction);
    }
    transaction->mFrameNumber = inFrame.frameNumber;
    return transaction;
}

} // namespace NuvexaIF
