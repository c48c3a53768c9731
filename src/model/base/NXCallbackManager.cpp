#include "model/base/NXCallbackManager.h"

#include "engine/CallbackGate.h"
#include "engine/NuvexaIF.h"
#include "libs/core/DebugDatabase.h"
#include "libs/core/Executor.h"
#include "libs/core/Immortal.h"

namespace NuvexaIF {
namespace {

std::chrono::milliseconds GetTimeout()
{
    return std::chrono::milliseconds(tovikcore::DebugDatabase::GetInteger("QUOR_OpenTimeoutMilliseconds", 30'000));
}

} // namespace

NXCallbackManager& NXCallbackManager::Instance()
{
    static tovikcore::Immortal<NXCallbackManager> sInstance;
    return *sInstance;
}

tovikcore::Guid NXCallbackManager::RegisterPendingOperation(NXResultCallback inCallback, void* inRefcon,
                                                            const tovikcore::Guid& inId)
{
    return Add({inCallback, inRefcon}, inId);
}

tovikcore::Guid NXCallbackManager::RegisterOpenOperation(NXResultCallback inCallback, void* inRefcon,
                                                         std::shared_ptr<CallbackGate> inGate)
{
    const tovikcore::Guid id = Add({inCallback, inRefcon, std::move(inGate)});
    if (const auto executor = inCallback ? NuvexaIF::GetRenderExecutor() : nullptr)
        executor->PostAfter(GetTimeout(), [this, id] { FinishPendingOperation(id, {.status = kNXOffline}); });
    return id;
}

bool NXCallbackManager::FinishPendingOperation(const tovikcore::Guid& inId, _NXResult inResult)
{
    return CallHost(inId, inResult, AfterCall::kRemoveEntry);
}

tovikcore::Guid NXCallbackManager::RegisterStandingEntry(NXResultCallback inCallback, void* inRefcon)
{
    return Add({inCallback, inRefcon, std::make_shared<CallbackGate>()});
}

void NXCallbackManager::RemoveStandingEntry(const tovikcore::Guid& inId)
{
    std::unique_lock lock(mMutex);
    const auto removed = mPending.extract(inId);
    lock.unlock();
    if (removed)
        removed.mapped().gate->Close();
}

bool NXCallbackManager::NotifyPendingOperation(const tovikcore::Guid& inId, _NXResult inResult)
{
    return CallHost(inId, inResult, AfterCall::kKeepEntry);
}

void NXCallbackManager::RemovePendingOperation(const tovikcore::Guid& inId)
{
    const std::lock_guard lock(mMutex);
    mPending.erase(inId);
}

bool NXCallbackManager::IsPending(const tovikcore::Guid& inId) const
{
    const std::lock_guard lock(mMutex);
    return mPending.contains(inId);
}

tovikcore::Guid NXCallbackManager::Add(Entry inEntry, const tovikcore::Guid& inId)
{
    const std::lock_guard lock(mMutex);
    mPending[inId] = std::move(inEntry);
    return inId;
}

bool NXCallbackManager::CallHost(const tovikcore::Guid& inId, _NXResult& ioResult, AfterCall inAfter)
{
    std::unique_lock lock(mMutex);
    const auto found = mPending.find(inId);
    if (found == mPending.end()) {
        return false;
    }
    const Entry entry = found->second;
    if (inAfter == AfterCall::kRemoveEntry) {
        mPending.erase(found);
    }
    lock.unlock();
    if (!entry.callback)
        return false;

    ioResult.refcon = entry.refcon;
    const auto call = [&] { entry.callback(&ioResult, ioResult.status); };
    if (entry.gate)
        return entry.gate->Pass(call);
    call();
    return true;
}

} // namespace NuvexaIF
