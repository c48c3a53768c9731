/*
 * Answers an export's requests for frames and sound from the sources that the session holds. A
 * frame request is stored under its Guid and handed to the render thread, which picks the
 * off-screen renderer, the clip or the host to make the frame. Whatever makes it, the answer comes
 * back through PublishRenderedFrame, which takes the request out of the map before calling its
 * completion. The map entry is the only lasting owner of that completion, so a weak pointer to it
 * tells the later stages whether anyone still waits.
 */
#include "link/export/RenderSession.h"

#include "engine/Conversions.h"
#include "engine/SourceConversions.h"
#include "engine/VideoFrame.h"
#include "libs/core/ScopeExit.h"
#include "libs/core/WeakBind.h"
#include "link/ServerImpl.h"
#include "link/export/ClipFrames.h"
#include "link/export/EncoderSubmission.h"
#include "link/export/OffscreenSequenceRenderer.h"
#include "link/export/RenderThread.h"
#include "link/export/SequenceAudioRenderer.h"
#include "model/clip/NXClip.h"
#include "model/sequence/NXSequence.h"

#include <filesystem>

namespace NuvexaIF {

using tovikcore::Guid;
using tovikmediatypes::RatioTime;

namespace {

// Falls back to the file's name without folder or extension: an empty name with "/Movies/Trip.mov"
// gives "Trip".
std::u16string NameOrTitle(const std::u16string& inName, const tovikcore::File& inFile)
{
    return inName.empty() ? tovikcore::UTF8to16(std::filesystem::path(inFile.UTF8Path()).stem().native()) : inName;
}

// Builds what the encoder is told about the export. The host's title goes in here, while its name
// for the session is kept apart in mName.
vantrel::SourceInfo DescribeSource(const RenderSessionParams& inParams)
{
    vantrel::SourceInfo info = ConvertFromNXSourceInfo(inParams.sourceInfo);
    info.parentProjectFile = inParams.sourceFile;
    info.name = NameOrTitle(inParams.title, inParams.sourceFile);
    // The sound is described by the audio source alone. Without one the export counts as silent,
    // whatever the host's own record says.
    info.hasAudio = false;
    if (inParams.audioSource) {
        NXSourceInfo audio{};
        inParams.audioSource->GetSourceInfo(audio);
        info.hasAudio = audio.hasAudio != 0;
        info.audioChannelLayout = ConvertFromNXChannelLayout(audio.channelLayout);
        info.audioSampleDuration = ConvertTimeToTicks(audio.audioSampleDuration);
    }
    return info;
}

std::shared_ptr<NXClip> AsClip(const std::shared_ptr<NXBaseSequence>& inSource)
{
    return inSource && inSource->GetKind() == NXBaseSequence::Kind::kClip ? inSource->SharedAs<NXClip>() : nullptr;
}

// Any source that is not a clip is taken for a sequence, so a new kind of source would need a case
// of its own here.
std::shared_ptr<NXSequence> AsSequence(const std::shared_ptr<NXBaseSequence>& inSource)
{
    return inSource && !AsClip(inSource) ? inSource->SharedAs<NXSequence>() : nullptr;
}

std::shared_ptr<OffscreenSequenceRenderer> MakeOffscreenRenderer(const std::shared_ptr<NXSequence>& inSequence)
{
    return inSequence ? std::make_shared<OffscreenSequenceRenderer>(inSequence) : nullptr;
}

// Passes one frame to the host's callback. The result, the data record and the pixels belong to
// this call, so the host has to copy what it wants to keep before it returns.
void SendTestFrame(HostCallback inTo, const std::shared_ptr<VideoFrame>& inFrame)
{
    // Starts out as a failure and becomes a success only when there are pixels to read. A missing
    // frame is thus reported with no payload.
    _NXResult result{.status = kNXFailure, .objectKind = kNXObjectVideoFrame, .refcon = inTo.refcon};
    NXFrameDescription description{};
    NXRenderedFrameData data{.pixels = inFrame ? inFrame->MapForRead(description) : nullptr};
    if (data.pixels) {
        data.rowBytes = static_cast<int32_t>(description.rowBytes);
        data.width = description.bounds.right;
        data.height = description.bounds.bottom;
        data.pixelAspectRatio = description.pixelAspectRatio;
        data.bottomUp = static_cast<uint8_t>(description.bottomUp);
        data.dataSize = data.rowBytes * data.height;
        result.status = kNXSuccess;
        result.payload = &data;
        result.payloadSize = sizeof data;
    }
    if (const auto notifier = NuvexaIF::GetHostNotifier(); notifier && inTo.callback)
        notifier->GetGate().Pass([&] { inTo.callback(&result, result.status); });
}

} // namespace

// Members are built in the order of their declaration, and mSubmission is given three of the
// earlier ones, so it has to stay below them in the class. At most one of mVideoClip and
// mOffscreenRenderer is set; with neither, RenderFrame asks the host.
RenderSession::RenderSession(std::shared_ptr<ServerImpl> inServer, const RenderSessionParams& inParams,
                             std::shared_ptr<SessionCallbacks> inCallbacks)
    : mServer(std::move(inServer)), mCallbacks(std::move(inCallbacks)), mSourceInfo(DescribeSource(inParams)),
      mName(NameOrTitle(inParams.name, inParams.sourceFile)), mVideoClip(AsClip(inParams.videoSource)),
      mOffscreenRenderer(MakeOffscreenRenderer(AsSequence(inParams.videoSource))), mAudioSource(inParams.audioSource),
      mSubmission(std::make_shared<EncoderSubmission>(
          inParams, mSourceInfo, mServer ? mServer->GetEndpoint() : vantrel::ServerConnection(), mCallbacks))
{}

void RenderSession::RequestFrame(const Guid& inRequest, const RatioTime& inTime,
                                 const vantrel::VideoRenderOptions& inOptions, FrameCompletion inDone)
{
    auto done = std::make_shared<FrameCompletion>(std::move(inDone));
    // Held weakly, so that the posted task can see the request end without keeping it open itself.
    const std::weak_ptr<void> openRequest = done;
    {
        const std::lock_guard lock(mMutex);
        // Stored before the task is posted, since the render thread may answer before this
        // function goes on.
        mFrameRequests.try_emplace(inRequest, std::move(done));
    }
    // Binding shared_from_this keeps the session alive until the task has run. If it cannot be
    // posted, the request is ended here, as nothing else would answer it.
    if (!PostToRenderThread(std::bind_front(&RenderSession::RenderFrame, shared_from_this(), inRequest, openRequest,
                                            inTime, inOptions)))
        PublishRenderedFrame(inRequest, nullptr, kNXCancelled);
}

void RenderSession::RenderFrame(const Guid& inRequest, const std::weak_ptr<void>& inOpenRequest,
                                const RatioTime& inTime, const vantrel::VideoRenderOptions& inOptions)
{
    // Bound to a weak pointer, so a frame still in the making does not keep the session alive.
    const FrameCompletion publish =
        tovikcore::WeakBind(&RenderSession::PublishRenderedFrame, weak_from_this(), inRequest);
    if (!mCallbacks->IsEnabled() || inOpenRequest.expired())
        return publish(nullptr, kNXCancelled);

    // Covers exceptions and also the plain return below, taken when the host declines the frame.
    // When the host accepts, the request stays open until an answer comes through
    // PublishRenderedFrame.
    tovikcore::ScopeExit fail([&] { publish(nullptr, kNXFailure); });
    const auto isWanted = [inOpenRequest] { return !inOpenRequest.expired(); };
    if (mOffscreenRenderer)
        mOffscreenRenderer->RenderFrame(inTime, isWanted, publish);
    else if (mVideoClip)
        RenderClipFrame(mVideoClip, inRequest, inTime, inOptions, publish);
    else if (!mCallbacks->FrameWanted({ConvertToNXGUID(GetGuid()), ConvertToNXGUID(inRequest), ConvertToTime64(inTime),
                                       ConvertToNXVideoRenderOptions(inOptions)}))
        return;
    fail.Dismiss();
}

// Extracting under the lock lets one caller win when an answer and a cancel meet; the others get
// an empty function. The map's shared pointer dies here, which makes isWanted false for stages
// still to come.
FrameCompletion RenderSession::TakeFrameRequest(const Guid& inRequest)
{
    const std::lock_guard lock(mMutex);
    auto request = mFrameRequests.extract(inRequest);
    return request ? std::move(*request.mapped()) : nullptr;
}

// Drops the completion without running it, since the one who asked has withdrawn. The host is told
// even if the request had been answered already.
void RenderSession::NotifyFrameCancelled(const Guid& inRequest)
{
    TakeFrameRequest(inRequest);
    mCallbacks->FrameCancelled(ConvertToNXGUID(inRequest));
}

void RenderSession::PublishRenderedFrame(const Guid& inRequest, const std::shared_ptr<VideoFrame>& inFrame,
                                         NXStatusEnum inStatus)
{
    if (const FrameCompletion done = TakeFrameRequest(inRequest))
        done(inFrame, inStatus);
}

void RenderSession::CancelFrames()
{
    std::unique_lock lock(mMutex);
    // The map is emptied under the lock, but the completions run after it is released. One that
    // calls back into the session would otherwise block on mMutex, which is not recursive. Frames
    // that finish later find no request and are dropped.
    const auto requests = std::exchange(mFrameRequests, {});
    lock.unlock();
    for (const auto& [request, done] : requests)
        (*done)(nullptr, kNXCancelled);
}

void RenderSession::GetFrameDataForTest(const RatioTime& inTime, HostCallback inCallback)
{
    if (!mOffscreenRenderer || !mCallbacks->IsEnabled())
        return;
    // Posted, because a cancel may end the request on any thread.
    RequestFrame(Guid::CreateUnique(), inTime, {},
                 [inCallback](const std::shared_ptr<VideoFrame>& inFrame, NXStatusEnum) {
                     // The status is not passed on, because SendTestFrame judges by the pixels.
                     PostToRenderThread(std::bind_front(SendTestFrame, inCallback, inFrame));
                 });
}

void RenderSession::GetAudioRenderer(vantrel::Source::AudioRendererCompletion inDone,
                                     const vantrel::AudioRenderOptions& inOptions, const RatioTime& inStartTime,
                                     uint32_t inBlockSize) const
{
    const auto clip = AsClip(mAudioSource);
    // A clip's own source makes its renderer and answers through inDone itself. A clip without a
    // source is no sequence either, so it ends below as offline with a null renderer.
    if (const auto source = clip ? clip->GetSource() : nullptr)
        return source->GetAudioRenderer(std::move(inDone), inOptions, inStartTime, inBlockSize);

    const auto sequence = AsSequence(mAudioSource);
    const auto renderer =
        sequence ? SequenceAudioRenderer::Create(*sequence, inOptions, inStartTime, inBlockSize) : nullptr;
    inDone(renderer ? vantrel::ConnectionStatus::kConnected : vantrel::ConnectionStatus::kOffline, renderer);
}

} // namespace NuvexaIF
