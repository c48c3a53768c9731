/*
 * Keeps the process's sessions in two views under one mutex: a list of all that are registered,
 * and a map that holds the newest for each Guid. Lookups return shared pointers, so a session
 * found stays alive after the lock is released, even if it is unregistered meanwhile.
 */
#include "link/export/RenderSessionRegistry.h"

#include "libs/core/Immortal.h"
#include "link/export/EncoderSubmission.h"
#include "link/export/RenderSession.h"

namespace NuvexaIF {
namespace {

struct Registry {
    std::mutex mutex;
    // Owns every session until it is freed, so the map never drops a last reference.
    std::vector<std::shared_ptr<RenderSession>> all;
    std::map<tovikcore::Guid, std::shared_ptr<RenderSession>> byGuid;
};

tovikcore::Immortal<Registry> gRegistry;

} // namespace

void RegisterRenderSession(const std::shared_ptr<RenderSession>& inSession)
{
    const std::lock_guard lock(gRegistry->mutex);
    gRegistry->all.push_back(inSession);
    // Replaces an older session in the map only. It stays in the list, where its job's events
    // still find it.
    gRegistry->byGuid.insert_or_assign(inSession->GetGuid(), inSession);
}

void UnregisterRenderSession(const std::shared_ptr<RenderSession>& inSession)
{
    const std::lock_guard lock(gRegistry->mutex);
    std::erase(gRegistry->all, inSession);
    // Compares sessions, not Guids, so a replaced session cannot take its successor out of the
    // map.
    std::erase_if(gRegistry->byGuid, [&](const auto& inEntry) { return inEntry.second == inSession; });
}

void ClearRenderSessions()
{
    std::unique_lock lock(gRegistry->mutex);
    // Moved out so that callbacks and destructors run without the lock.
    const auto sessions = std::exchange(gRegistry->all, {});
    gRegistry->byGuid.clear();
    lock.unlock();
    for (const auto& session : sessions) {
        // Disabled before cancelling, so that a frame task which starts later ends as cancelled.
        session->DisableHostCallbacks();
        session->CancelFrames();
    }
}

std::shared_ptr<RenderSession> FindRenderSessionByGuid(const tovikcore::Guid& inGuid)
{
    const std::lock_guard lock(gRegistry->mutex);
    const auto entry = gRegistry->byGuid.find(inGuid);
    return entry == gRegistry->byGuid.end() ? nullptr : entry->second;
}

std::shared_ptr<RenderSession> FindRenderSessionByFile(const tovikcore::File& inFile)
{
    const std::lock_guard lock(gRegistry->mutex);
    for (const auto& [guid, session] : gRegistry->byGuid) {
        if (session->GetSourceFile() == inFile)
            return session;
    }
    return nullptr;
}

std::shared_ptr<RenderSession> FindRenderSessionByJobGuid(const tovikcore::Guid& inJob)
{
    const std::lock_guard lock(gRegistry->mutex);
    for (const auto& session : gRegistry->all) {
        // A session without a job reports a nil Guid, so a nil inJob would match the first such
        // session.
        if (!inJob.IsNil() && session->GetSubmission().GetEncodeJobGuid() == inJob)
            return session;
    }
    return nullptr;
}

} // namespace NuvexaIF
