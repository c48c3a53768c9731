/*
 * Leads the end of a clip's open back to the completion registered for it. BeginLoad stores the
 * completion under a new number and hands the clip that number, by which the callback finds the
 * entry in the shared map. Finding an entry also removes it, so a completion runs at most once,
 * and whichever comes first, the callback or ForgetLoad, decides whether it runs.
 */
#include "model/sequence/LoadStatusMap.h"

#include "libs/core/Immortal.h"
#include "libs/core/Trace.h"
#include "model/clip/NXClip.h"

#include <map>
#include <mutex>

namespace NuvexaIF {

namespace {

struct LoadStatusMap {
    std::mutex mutex;
    std::map<LoadId, LoadCompletion> completions;
    LoadId nextId = 0;
};

LoadStatusMap& GetLoads()
{
    static tovikcore::Immortal<LoadStatusMap> sGlobalLoadStatusMap;
    return *sGlobalLoadStatusMap;
}

// The completion is moved out and outlives the lock, so the mutex is not held while the caller
// runs or destroys it.
LoadCompletion TakeCompletion(LoadId inId)
{
    LoadStatusMap& loads = GetLoads();
    const std::lock_guard lock(loads.mutex);
    auto node = loads.completions.extract(inId);
    return node ? std::move(node.mapped()) : nullptr;
}

void OpenClipStatusCallback(_NXResult* inResult, NXStatusEnum inStatus)
{
    const auto id = reinterpret_cast<std::intptr_t>(inResult->refcon);
    if (const LoadCompletion completion = TakeCompletion(id)) {
        TOVIK_TRACE("NXMediaCache", 6,
                    "NXClipMediaCache::OpenClipStatusCallback deleting sGlobalLoadStatusMap entry with binding header ",
                    inResult->object);
        completion(id, inStatus);
    }
}

} // namespace

NewLoad BeginLoad(LoadCompletion inCompletion)
{
    LoadStatusMap& loads = GetLoads();
    std::unique_lock lock(loads.mutex);
    const LoadId id = loads.nextId++;
    loads.completions.emplace(id, std::move(inCompletion));
    lock.unlock();
    return {id, std::make_shared<NXClip>(OpenClipStatusCallback, reinterpret_cast<void*>(id))};
}

void ForgetLoad(LoadId inId)
{
    TakeCompletion(inId);
}

void ClearGlobalLoadStatusMap()
{
    LoadStatusMap& loads = GetLoads();
    const std::lock_guard lock(loads.mutex);
    // nextId is not reset, so a late callback cannot hit upon a load begun afterwards.
    loads.completions.clear();
}

} // namespace NuvexaIF
