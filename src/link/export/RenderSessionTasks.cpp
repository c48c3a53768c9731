#include "link/export/RenderSessionTasks.h"

#include "engine/Handles.h"
#include "libs/core/Immortal.h"
#include "libs/core/Trace.h"
#include "link/export/EncoderSubmission.h"
#include "link/export/RenderSession.h"
#include "link/export/RenderSessionRegistry.h"

#include <map>
#include <mutex>

namespace NuvexaIF {
namespace {

void OnEncodeJobStatus(const tovikcore::Guid& inJob, int inStatus)
{
    if (const auto session = FindRenderSessionByJobGuid(inJob))
        session->GetSubmission().HandleEncodeStatus(inStatus);
}

void OnEncodeJobProgress(const tovikcore::Guid& inJob, double inProgress)
{
    if (const auto session = FindRenderSessionByJobGuid(inJob))
        session->GetCallbacks().Progress(inProgress);
}

void OnEncodeJobComplete(const tovikcore::Guid& inJob)
{
    if (const auto session = FindRenderSessionByJobGuid(inJob))
        session->GetCallbacks().Done();
}

// The handles that the host holds.
class SessionHandles {
public:
    static SessionHandles& Get()
    {
        static tovikcore::Immortal<SessionHandles> sHandles;
        return *sHandles;
    }

    BindingHeader* Add(std::unique_ptr<RenderSessionHandle> inHandle)
    {
        BindingHeader* header = &inHandle->header;
        const std::lock_guard lock(mMutex);
        mHandles.emplace(header, std::move(inHandle));
        return header;
    }

    std::shared_ptr<RenderSession> Find(const BindingHeader* inHandle) const
    {
        const std::lock_guard lock(mMutex);
        const auto found = mHandles.find(inHandle);
        return found == mHandles.end() ? nullptr : found->second->session;
    }

    // The handle is destroyed by the caller, outside the lock.
    std::unique_ptr<RenderSessionHandle> Take(const BindingHeader* inHandle)
    {
        const std::lock_guard lock(mMutex);
        auto node = mHandles.extract(inHandle);
        return node ? std::move(node.mapped()) : nullptr;
    }

private:
    mutable std::mutex mMutex;
    std::map<const BindingHeader*, std::unique_ptr<RenderSessionHandle>> mHandles;
};

} // namespace

std::shared_ptr<RenderSession> FindSessionOfHandle(const BindingHeader* inHandle)
{
    return SessionHandles::Get().Find(inHandle);
}

std::unique_ptr<RenderSessionHandle> TakeSessionHandle(const BindingHeader* inHandle)
{
    return SessionHandles::Get().Take(inHandle);
}

void NewRenderSessionTask(const std::shared_ptr<ServerImpl>& inServer, const RenderSessionParams& inParams,
                          const std::shared_ptr<SessionCallbacks>& inCallbacks)
{
    std::shared_ptr<RenderSession> session;
    try {
        session = std::make_shared<RenderSession>(inServer, inParams, inCallbacks);
    } catch (const std::exception& error) {
        TOVIK_TRACE("VTIFRenderSession", 1, "NewRenderSessionTask failed: ", error.what());
        return inCallbacks->Error(kNXExportFailed);
    }
    RegisterRenderSession(session);

    auto record = std::make_unique<RenderSessionHandle>(BindingHeader{}, session);
    record->header = MakeBindingHeader(record.get());
    // Known before the host is told, as it may use the handle inside the callback.
    BindingHeader* handle = SessionHandles::Get().Add(std::move(record));
    if (!inCallbacks->Created(handle)) {
        TakeSessionHandle(handle);
        UnregisterRenderSession(session);
    }
}

void RunRenderSessionTask(const std::shared_ptr<RenderSession>& inSession,
                          const std::shared_ptr<vantrel::EncoderServer>& inEncoder)
{
    inSession->GetSubmission().SubmitToEncoder(inEncoder);
}

void CancelRenderSessionTask(const std::shared_ptr<RenderSession>& inSession)
{
    inSession->GetSubmission().Cancel();
    inSession->CancelFrames();
}

void FreeRenderSessionTask(const std::shared_ptr<RenderSession>& inSession)
{
    UnregisterRenderSession(inSession);
    inSession->CancelFrames();
}

vantrel::EncoderServer::JobCallbacks MakeEncodeJobCallbacks()
{
    return {OnEncodeJobStatus, OnEncodeJobProgress, OnEncodeJobComplete};
}

} // namespace NuvexaIF
