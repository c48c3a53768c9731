#pragma once

#include "libs/core/Immortal.h"
#include "libs/core/SharedMap.h"

#include <nuvexaif/Base.h>

#include <memory>
#include <utility>
#include <vector>

namespace NuvexaIF {

// Holds the host's reference to each live object of class T, by its handle, from its creation selector until its
// close selector. Handles are looked up here before they are followed, so that one that was given up, or one of
// another kind, is refused rather than used.
template <class T>
class HandleRegistry {
public:
    // Never destroyed: what a host forgot to close must not be torn down at exit, under running threads.
    static HandleRegistry& Get()
    {
        static tovikcore::Immortal<HandleRegistry> sRegistry;
        return *sRegistry;
    }

    void Register(const BindingHeader* inHandle, std::shared_ptr<T> inObject)
    {
        mObjects.Put(inHandle, std::move(inObject));
    }

    void Register(const std::shared_ptr<T>& inObject) { Register(inObject->GetHandle(), inObject); }

    // Null for a handle that is not registered.
    std::shared_ptr<T> Find(const BindingHeader* inHandle) const
    {
        return mObjects.Read(inHandle, [](const std::shared_ptr<T>& inObject) { return inObject; });
    }

    // Hands the reference out, so that the object is never destroyed under the lock. Null when it was not registered.
    std::shared_ptr<T> Unregister(const BindingHeader* inHandle) { return mObjects.Take(inHandle); }

    // The same for every entry that inChosen picks.
    template <class Chosen>
    std::vector<std::shared_ptr<T>> UnregisterIf(Chosen inChosen)
    {
        return mObjects.TakeIf([&](const std::shared_ptr<T>& inObject) { return inChosen(*inObject); });
    }

private:
    tovikcore::SharedMap<const BindingHeader*, std::shared_ptr<T>> mObjects;
};

class NXBaseSequence;
class NXPlayer;
class NXTrack;

// A track that the host was given, and the sequence that owns it. The track lives exactly as long as its sequence.
struct NXHostTrack {
    NXTrack* track;
    std::weak_ptr<NXBaseSequence> sequence;
    const BindingHeader* sequenceHandle;
};

using NXSequenceRegistry = HandleRegistry<NXBaseSequence>;
using NXPlayerRegistry = HandleRegistry<NXPlayer>;
using NXTrackRegistry = HandleRegistry<NXHostTrack>;

} // namespace NuvexaIF
