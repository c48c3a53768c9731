#pragma once

#include "libs/core/Guid.h"

#include <nuvexaif/Status.h>

#include <map>
#include <memory>
#include <mutex>

namespace NuvexaIF {

class CallbackGate;

// The host's callbacks for operations that have not ended yet. An operation ends once: whoever takes
// its entry out (completion, time-out or cancel) is the only one to act. No lock is held while the
// host runs, so a callback may start or cancel operations.
class NXCallbackManager {
public:
    static NXCallbackManager& Instance();

    // Answers the operation's identifier. A null callback is registered too, and never called.
    tovikcore::Guid RegisterPendingOperation(NXResultCallback inCallback, void* inRefcon,
                                             const tovikcore::Guid& inId = tovikcore::Guid::CreateUnique());

    // An operation whose callback has to pass inGate, and that ends with kNXOffline if it is still
    // pending after 30 seconds.
    tovikcore::Guid RegisterOpenOperation(NXResultCallback inCallback, void* inRefcon,
                                          std::shared_ptr<CallbackGate> inGate);

    // Ends the operation and calls the host with inResult and its refcon. False when nobody was
    // called, in which case whatever the result hands over is still the caller's.
    bool FinishPendingOperation(const tovikcore::Guid& inId, _NXResult inResult);

    // An object's standing entry, through which it asks the host for something outside any operation. Once the removal
    // returns, the host is not being called through it.
    tovikcore::Guid RegisterStandingEntry(NXResultCallback inCallback, void* inRefcon);
    void RemoveStandingEntry(const tovikcore::Guid& inId);

    // Calls the host and keeps the entry.
    bool NotifyPendingOperation(const tovikcore::Guid& inId, _NXResult inResult);

    // Ends the operation without calling the host.
    void RemovePendingOperation(const tovikcore::Guid& inId);

    bool IsPending(const tovikcore::Guid& inId) const;

private:
    struct Entry {
        NXResultCallback callback;
        void* refcon;
        std::shared_ptr<CallbackGate> gate;
    };

    enum class AfterCall { kRemoveEntry, kKeepEntry };

    tovikcore::Guid Add(Entry inEntry, const tovikcore::Guid& inId = tovikcore::Guid::CreateUnique());
    bool CallHost(const tovikcore::Guid& inId, _NXResult& ioResult, AfterCall inAfter);

    mutable std::mutex mMutex;
    std::map<tovikcore::Guid, Entry> mPending;
};

} // namespace NuvexaIF
