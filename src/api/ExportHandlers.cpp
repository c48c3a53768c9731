/*
 * Answers the host's selectors for output formats and render sessions. Apart from
 * GetFrameDataForTest, the session handlers check their arguments on the calling thread and post
 * the work to the render thread. A job for an existing session holds a reference to it, so the
 * session outlives the call and even its handle. What goes wrong before posting fails the
 * selector; what happens in the job comes too late to change the answer.
 */
#include "api/HandlerTable.h"
#include "engine/Conversions.h"
#include "engine/EncoderConnection.h"
#include "engine/Notifications.h"
#include "engine/SupportedFormats.h"
#include "engine/VideoFrame.h"
#include "link/LinkService.h"
#include "link/export/RenderSession.h"
#include "link/export/RenderSessionTasks.h"
#include "link/export/RenderThread.h"

namespace NuvexaIF {

namespace {

using SessionHandle = Handle<RenderSession>;

// Throwing makes the selector fail, so the host learns that the job will not run.
void PostSessionJob(tovikcore::Task inJob)
{
    if (!PostToRenderThread(std::move(inJob)))
        throw std::logic_error("there is no engine");
}

// Without an engine the list would never come, so the host must not wait for it.
void GetZorbFormatNames(Completion inCompletion)
{
    const auto connection = NuvexaIF::GetEncoderConnection();
    if (!connection)
        throw std::logic_error("there is no engine");
    connection->GetZorbFormatNames({inCompletion.callback, inCompletion.refcon}, MakeEncodeJobCallbacks());
}

void GetZorbPresets(const _NXGUID& inFormat, Completion inCompletion)
{
    // Unlike for the format names, a missing connection is reported through the callback, as
    // kNXFailure, and the selector itself does not fail.
    if (const auto connection = NuvexaIF::GetEncoderConnection())
        connection->GetZorbPresets(inFormat, {inCompletion.callback, inCompletion.refcon});
    else
        CallResultCallback(inCompletion.callback, nullptr, 0, inCompletion.refcon, kNXFailure);
}

// Either may be null; a source that is given must be a live clip or sequence.
void CheckSources(const NXRenderSessionParams& inParams)
{
    // These handles sit inside the params, where argument decoding does not reach, so they are
    // looked up by hand. The objects found are let go again: this proves only that the sources
    // were live at this moment.
    for (const BindingHeader* source : {inParams.videoSource, inParams.audioSource}) {
        if (source && !LiveHandle<NXBaseSequence>::Find(source).object)
            throw std::invalid_argument("a source is not a live clip or sequence");
    }
}

// Unused fills the third argument's place, so that inContext is read from the fourth.
void NewRenderSession(const NXRenderSessionParams& inParams, const NXRenderSessionCallbacks& inCallbacks, Unused,
                      void* inContext)
{
    CheckSources(inParams);
    const auto callbacks = std::make_shared<SessionCallbacks>(NuvexaIF::GetHostNotifier(),
                                                              inParams.sourceInfo.identifier, inCallbacks, inContext);
    // The job may run after the host's params are gone, so it gets a RenderSessionParams built
    // now.
    PostSessionJob(std::bind_front(NewRenderSessionTask, GetServerImpl(), RenderSessionParams(inParams), callbacks));
}

// The handle is invalid once this returns, whatever the job does.
void FreeRenderSession(SessionHandle inSession)
{
    // Of two frees that both found the session live, only one gets past this.
    if (!TakeSessionHandle(inSession.handle))
        throw std::invalid_argument("the session was freed already");
    // Done here rather than in the job, so that the callbacks are off before the job's turn comes.
    inSession->DisableHostCallbacks();
    PostSessionJob(std::bind_front(FreeRenderSessionTask, inSession->shared_from_this()));
}

void RunRenderSession(SessionHandle inSession)
{
    const auto connection = NuvexaIF::GetEncoderConnection();
    // Without a connection the task gets a null server; that alone does not make this call fail.
    PostSessionJob(std::bind_front(RunRenderSessionTask, inSession->shared_from_this(),
                                   connection ? connection->GetEncoderServer() : nullptr));
}

// Unlike freeing, this does not take the handle, so the host still has to free the session.
void CancelRenderSession(SessionHandle inSession)
{
    inSession->DisableHostCallbacks();
    PostSessionJob(std::bind_front(CancelRenderSessionTask, inSession->shared_from_this()));
}

// The frame may be null; one that is given is taken over.
void PublishRenderedFrame(SessionHandle inSession, const NXPublishFrameParams& inParams, const NXStatusEnum& inStatus)
{
    // Taken before posting, so the host gives up the frame even if posting then fails.
    std::shared_ptr<VideoFrame> published = VideoFrame::TakeFromHost(inParams.frame);
    if (inParams.frame && !published)
        throw std::invalid_argument("the frame is not one that the host holds");
    // The job holds its own request id and status, as the host's references need not outlive the
    // call.
    PostSessionJob([session = inSession->shared_from_this(), request = ConvertFromNXGUID(inParams.request), inStatus,
                    frame = std::move(published)] { session->PublishRenderedFrame(request, frame, inStatus); });
}

void GetFrameDataForTest(SessionHandle inSession, const Time64& inTime, Completion inCompletion)
{
    // The work is not posted as a job, so PostSessionJob's check for an engine does not apply and
    // is made here.
    Required(NuvexaIF::Get().get());
    inSession->GetFrameDataForTest(ConvertFromTime64(inTime), {inCompletion.callback, inCompletion.refcon});
}

} // namespace

void AddExportHandlers(HandlerTable& ioTable)
{
    ioTable.Add(kNXGetSupportedFormats, GetSupportedFormats);
    ioTable.Add(kNXGetZorbFormatNames, GetZorbFormatNames);
    ioTable.Add(kNXGetZorbPresets, GetZorbPresets);
    ioTable.Add(kNXNewRenderSession, NewRenderSession);
    ioTable.Add(kNXFreeRenderSession, FreeRenderSession);
    ioTable.Add(kNXRunRenderSession, RunRenderSession);
    ioTable.Add(kNXCancelRenderSession, CancelRenderSession);
    ioTable.Add(kNXPublishRenderedFrame, PublishRenderedFrame);
    ioTable.Add(kNXGetFrameDataForTest, GetFrameDataForTest);
}

} // namespace NuvexaIF
