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
    const std::lock_guard lock(mMutex);
    mPending[inId] = {inCallback, inRefcon};
    return inId;
}

tovikcore::Guid NXCallbackManager::RegisterOpenOperation(NXResultCallback inCallback, void* inRefcon,
                                                         std::shared_ptr<CallbackGate> inGate)
{
    const auto id = tovikcore::Guid::CreateUnique();
    {
        const std::lock_guard lock(mMutex);
        mPending[id] = {inCallback, inRefcon, std::move(inGate)};
    }
    if (const auto executor = inCallback ? NuvexaIF::GetRenderExecutor() : nullptr)
        executor->PostAfter(GetTimeout(), [this, id] { FinishPendingOperation(id, {.status = kNXOffline}); });
    return id;
}

bool NXCallbackManager::FinishPendingOperation(const tovikcore::Guid& inId, _NXResult inResult)
{
    return CallHost(inId, inResult, AfterCall::kRemoveEntry);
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
