/*
 * Builds the nodes of a layer tree and keeps their sublayers in order.
 */
#include "model/layer/NXLayer.h"

#include <algorithm>

namespace NuvexaIF {

namespace {

NXLayerProperties MakeRootProperties(const std::string& inName, float inWidth, float inHeight)
{
    NXLayerProperties properties;
    properties.mLayerName = inName;
    properties.SetDefaultsForSize(inWidth, inHeight);
    return properties;
}

} // namespace

// The name is copied into a const member, so a later change to mLayerProperties.mLayerName does
// not alter the key under which updates are found.
NXLayer::NXLayer(const NXLayerProperties& inProperties) : mName(inProperties.mLayerName), mLayerProperties(inProperties)
{}

void NXLayer::AddSublayer(std::shared_ptr<NXLayer> inLayer)
{
    mSublayers.push_back(std::move(inLayer));
}

// AddSublayer only appends, so this has to run after layers are added or their z positions change.
void NXLayer::SortSublayers()
{
    std::ranges::stable_sort(mSublayers, {},
                             [](const auto& inLayer) { return inLayer->mLayerProperties.mValues[kNXZPosition]; });
}

NXRootLayer::NXRootLayer(const std::string& inName, float inWidth, float inHeight, std::int64_t inFrameTag)
    : NXLayer(MakeRootProperties(inName, inWidth, inHeight)), mFrameTag(inFrameTag)
{}

} // namespace NuvexaIF
