/*
 * Fills the packet that carries a sequence frame: updates go into its layer transaction by name,
 * and the header follows the frame's size. Filling needs the transaction, so it must be over
 * before ResetTransaction.
 */
#include "playback/NXSequencePlayerPacket.h"

#include "libs/core/SaturatingCast.h"
#include "model/layer/NXLayer.h"
#include "model/layer/NXLayerPropertyUpdate.h"
#include "model/layer/NXLayerTransaction.h"

namespace NuvexaIF {

NXSequencePlayerPacket::NXSequencePlayerPacket(std::shared_ptr<NXRootLayer> inRootLayer)
    : mTransaction(NXLayerTransaction::Create(std::move(inRootLayer)))
{
    // Builds the header at once, so that GetFrameHeader does not return one that is merely zeroed.
    SetFrameSize(0, 0);
}

void NXSequencePlayerPacket::SetLayerUpdate(std::shared_ptr<NXLayerPropertyUpdate> inUpdate,
                                            const std::string& inLayerName)
{
    mTransaction->SetLayerUpdate(std::move(inUpdate), inLayerName);
}

void NXSequencePlayerPacket::AddRenderedLayer(const NXLayerProperties& inProperties)
{
    auto update = std::make_shared<NXLayerPropertyUpdate>();
    if (inProperties.mBinaryData)
        update->SetLayerVideoFrameDataFromBinaryData(inProperties);
    else
        update->SetLayerVideoFrameDataForLayer(inProperties);
    SetLayerUpdate(std::move(update), inProperties.mLayerName);
}

void NXSequencePlayerPacket::SetRootLayer(std::shared_ptr<NXRootLayer> inRootLayer)
{
    const auto& values = inRootLayer->mLayerProperties.mValues;
    // Read before the move below, which leaves inRootLayer empty.
    SetFrameSize(values[kNXWidth], values[kNXHeight]);
    mTransaction->mRootLayer = std::move(inRootLayer);
}

void NXSequencePlayerPacket::SetFrameSize(float inWidth, float inHeight)
{
    using tovikcore::SaturatingCast;
    // A plain cast of a float beyond the range of int32_t would be undefined, so the size
    // saturates.
    mFrame.header = tovikmediatypes::MakeVideoFrameHeader(
        {.width = SaturatingCast<int32_t>(inWidth), .height = SaturatingCast<int32_t>(inHeight)}, 0, kDataSize);
}

} // namespace NuvexaIF
