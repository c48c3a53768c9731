#pragma once

#include "libs/medialink/encoder/EncoderServer.h"
#include "link/export/RenderSessionParams.h"
#include "link/export/SessionCallbacks.h"

#include <memory>

// The work behind the export selectors. The tasks run on the render thread, in the order of the host's calls.
namespace NuvexaIF {

class RenderSession;
class ServerImpl;

// What the host holds of a session, from the `created` callback until kNXFreeRenderSession.
struct RenderSessionHandle {
    BindingHeader header;
    std::shared_ptr<RenderSession> session;
};

// The session of a handle that the host holds; null for any other handle, which is never read.
std::shared_ptr<RenderSession> FindSessionOfHandle(const BindingHeader* inHandle);
// Takes a handle back from the host; null for one that it does not hold.
std::unique_ptr<RenderSessionHandle> TakeSessionHandle(const BindingHeader* inHandle);

// The host is given the handle, or kNXExportFailed when the session cannot be made.
void NewRenderSessionTask(const std::shared_ptr<ServerImpl>& inServer, const RenderSessionParams& inParams,
                          const std::shared_ptr<SessionCallbacks>& inCallbacks);
void RunRenderSessionTask(const std::shared_ptr<RenderSession>& inSession,
                          const std::shared_ptr<vantrel::EncoderServer>& inEncoder);
void CancelRenderSessionTask(const std::shared_ptr<RenderSession>& inSession);
// A running job is not cancelled, but fails unheard when it finds its source gone.
void FreeRenderSessionTask(const std::shared_ptr<RenderSession>& inSession);

// Passes the encoder's events on to the sessions whose jobs they concern.
vantrel::EncoderServer::JobCallbacks MakeEncodeJobCallbacks();

} // namespace NuvexaIF
