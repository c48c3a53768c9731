/*
 * Creates a frame's transaction around its layer tree, and stores and finds layer updates by name.
 */
#include "model/layer/NXLayerTransaction.h"

namespace NuvexaIF {

std::shared_ptr<NXLayerTransaction> NXLayerTransaction::Create(std::shared_ptr<NXRootLayer> inRootLayer)
{
    auto transaction = std::make_shared<NXLayerTransaction>();
    transaction->mRootLayer = std::move(inRootLayer);
    return transaction;
}

void NXLayerTransaction::SetLayerUpdate(std::shared_ptr<NXLayerPropertyUpdate> inUpdate, const std::string& inLayerName)
{
    mUpdates[inLayerName] = std::move(inUpdate);
}

std::shared_ptr<NXLayerPropertyUpdate> NXLayerTransaction::FindLayerUpdate(const std::string& inLayerName) const
{
    // Uses find because looking up must not add an entry. A stored null and a missing name look
    // the same to the caller.
    const auto found = mUpdates.find(inLayerName);
    return found == mUpdates.end() ? nullptr : found->second;
}

} // namespace NuvexaIF
