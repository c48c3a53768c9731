/*
 * Carries out the life of an export session, from creation through run and cancel to free, and
 * brings the encoder's job events to it. A new session is entered twice: in the registry, where
 * peers and job events find it, and in the handle map, which owns the record behind the host's
 * handle. The two are undone separately, by UnregisterRenderSession and TakeSessionHandle.
 */
#include "link/export/RenderSessionTasks.h"

#include "engine/Handles.h"
#include "libs/core/Immortal.h"
#include "libs/core/SharedMap.h"
#include "libs/core/Trace.h"
#include "link/export/EncoderSubmission.h"
#include "link/export/RenderSession.h"
#include "link/export/RenderSessionRegistry.h"

namespace NuvexaIF {
namespace {

// An event for a job that no registered session owns is dropped, which also covers events that
// arrive after a free.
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
using SessionHandles = tovikcore::SharedMap<const BindingHeader*, std::unique_ptr<RenderSessionHandle>>;

SessionHandles& GetSessionHandles()
{
    static tovikcore::Immortal<SessionHandles> sHandles;
    return *sHandles;
}

} // namespace

// The handle serves as a key into the map, so the session comes from the stored record and not
// from the host's pointer.
std::shared_ptr<RenderSession> FindSessionOfHandle(const BindingHeader* inHandle)
{
    return GetSessionHandles().Read(inHandle, [](const auto& inEntry) { return inEntry->session; });
}

// Hands the record to the caller; once that is destroyed, the host's handle points to nothing.
std::unique_ptr<RenderSessionHandle> TakeSessionHandle(const BindingHeader* inHandle)
{
    return GetSessionHandles().Take(inHandle);
}

void NewRenderSessionTask(const std::shared_ptr<ServerImpl>& inServer, const RenderSessionParams& inParams,
                          const std::shared_ptr<SessionCallbacks>& inCallbacks)
{
    std::shared_ptr<RenderSession> session;
    try {
        session = std::make_shared<RenderSession>(inServer, inParams, inCallbacks);
    } catch (const std::exception& error) {
        // No session exists yet, so the error goes straight to the callbacks and there is nothing
        // to undo.
        TOVIK_TRACE("VTIFRenderSession", 1, "NewRenderSessionTask failed: ", error.what());
        return inCallbacks->Error(kNXExportFailed);
    }
    RegisterRenderSession(session);

    auto record = std::make_unique<RenderSessionHandle>(BindingHeader{}, session);
    // Filled in as a second step, because the header is made from the record's own address.
    record->header = MakeBindingHeader(record.get());
    // Known before the host is told, as it may use the handle inside the callback.
    BindingHeader* handle = &record->header;
    GetSessionHandles().Put(handle, std::move(record));
    // If Created answers false, both entries are taken back, or the session would stay registered.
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

// The callbacks have to be disabled beforehand, as Cancel relies on that when there is no job yet.
// The session stays registered and keeps its handle.
void CancelRenderSessionTask(const std::shared_ptr<RenderSession>& inSession)
{
    inSession->GetSubmission().Cancel();
    inSession->CancelFrames();
}

void FreeRenderSessionTask(const std::shared_ptr<RenderSession>& inSession)
{
    // Unregistered first, so that no peer can find the session and ask for new frames while the
    // open ones are being cancelled.
    UnregisterRenderSession(inSession);
    inSession->CancelFrames();
}

vantrel::EncoderServer::JobCallbacks MakeEncodeJobCallbacks()
{
    return {OnEncodeJobStatus, OnEncodeJobProgress, OnEncodeJobComplete};
}

} // namespace NuvexaIF
