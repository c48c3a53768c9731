#pragma once

#include "libs/core/Immortal.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace NuvexaIF {

// Holds the host's reference to each live object of class T, from its creation selector until its close selector.
template <class T>
class HandleRegistry {
public:
    // Never destroyed: what a host forgot to close must not be torn down at exit, under running threads.
    static HandleRegistry& Get()
    {
        static tovikcore::Immortal<HandleRegistry> sRegistry;
        return *sRegistry;
    }

    void Register(std::shared_ptr<T> inObject)
    {
        const std::lock_guard lock(mMutex);
        mObjects.try_emplace(inObject.get(), inObject);
    }

    // Null for an object that is not registered.
    std::shared_ptr<T> Find(const T* inObject) const
    {
        const std::lock_guard lock(mMutex);
        const auto found = mObjects.find(inObject);
        return found == mObjects.end() ? nullptr : found->second;
    }

    // Hands the reference out, so that the object is never destroyed under the lock. Null when it was not registered.
    std::shared_ptr<T> Unregister(const T* inObject)
    {
        const std::lock_guard lock(mMutex);
        auto node = mObjects.extract(inObject);
        return node ? std::move(node.mapped()) : nullptr;
    }

private:
    mutable std::mutex mMutex;
    std::map<const T*, std::shared_ptr<T>> mObjects;
};

class NXBaseSequence;
class NXPlayer;
using NXSequenceRegistry = HandleRegistry<NXBaseSequence>;
using NXPlayerRegistry = HandleRegistry<NXPlayer>;

} // namespace NuvexaIF
