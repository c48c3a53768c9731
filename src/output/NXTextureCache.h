#pragma once

#include "libs/core/Guid.h"

#include <functional>
#include <list>
#include <map>
#include <memory>

namespace NuvexaIF {

class NXTextureContainer;

// Keeps the containers that were used most recently, by the id of their frame. Belongs to the thread that draws.
class NXTextureCache {
public:
    using ContainerRef = std::shared_ptr<NXTextureContainer>;

    static constexpr uint64_t kDefaultCapacity = 128 * 1024 * 1024;

    explicit NXTextureCache(uint64_t inCapacity = kDefaultCapacity) : mCapacity(inCapacity) {}

    // The container under the key, or else the factory's. One that is null, or larger than the whole cache, is
    // answered without being kept.
    ContainerRef GetCachedTextureContainer(const tovikcore::Guid& inKey,
                                           const std::function<ContainerRef()>& inFactory);

    void Purge();

private:
    struct Entry {
        tovikcore::Guid key;
        ContainerRef container;
        uint64_t cost;
    };

    void InsertCachedTextureContainer(const tovikcore::Guid& inKey, const ContainerRef& inContainer);

    const uint64_t mCapacity;
    uint64_t mUsed = 0;
    std::list<Entry> mUseOrder; // least recently used first
    std::map<tovikcore::Guid, std::list<Entry>::iterator> mByKey;
};

} // namespace NuvexaIF
