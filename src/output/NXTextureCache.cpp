/*
 * Finds containers through a map of iterators into a list kept in order of use: a hit moves its
 * entry to the end, and an insertion drops entries from the front until the new cost fits.
 */
#include "output/NXTextureCache.h"

#include "output/NXTextureContainer.h"

namespace NuvexaIF {

NXTextureCache::ContainerRef NXTextureCache::GetCachedTextureContainer(const tovikcore::Guid& inKey,
                                                                       const std::function<ContainerRef()>& inFactory)
{
    if (const auto found = mByKey.find(inKey); found != mByKey.end()) {
        // Splicing moves the node itself, so the iterator in mByKey stays valid.
        mUseOrder.splice(mUseOrder.end(), mUseOrder, found->second);
        return found->second->container;
    }
    ContainerRef container = inFactory();
    if (container)
        InsertCachedTextureContainer(inKey, container);
    return container;
}

void NXTextureCache::InsertCachedTextureContainer(const tovikcore::Guid& inKey, const ContainerRef& inContainer)
{
    const uint64_t cost = inContainer->GetByteSize();
    if (cost > mCapacity)
        return;
    // Never empties the list too far: once all is dropped mUsed is 0, and cost alone fits.
    while (mUsed + cost > mCapacity) {
        mUsed -= mUseOrder.front().cost;
        mByKey.erase(mUseOrder.front().key);
        mUseOrder.pop_front();
    }
    mByKey[inKey] = mUseOrder.insert(mUseOrder.end(), {inKey, inContainer, cost});
    mUsed += cost;
}

void NXTextureCache::Purge()
{
    mByKey.clear();
    mUseOrder.clear();
    mUsed = 0;
}

} // namespace NuvexaIF
