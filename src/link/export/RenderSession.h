#pragma once

#include "libs/medialink/Source.h"
#include "link/export/FrameCompletion.h"
#include "link/export/RenderSessionParams.h"
#include "link/export/SessionCallbacks.h"

#include <map>
#include <mutex>

namespace NuvexaIF {

class EncoderSubmission;
class NXClip;
class OffscreenSequenceRenderer;
class ServerImpl;

// One export: its sources, their description for the encoder, and the frames that are being made. A sequence's frames
// are drawn off screen, a clip's are rendered by the media layer, and with neither the host is asked for them.
// The session holds all that it needs, so the host may close its sources. Safe on any thread.
class RenderSession : public std::enable_shared_from_this<RenderSession> {
public:
    // inServer is null when no link server runs. Throws for a description that makes no sense.
    RenderSession(std::shared_ptr<ServerImpl> inServer, const RenderSessionParams& inParams,
                  std::shared_ptr<SessionCallbacks> inCallbacks);

    const tovikcore::Guid& GetGuid() const { return mSourceInfo.id; }
    const vantrel::SourceInfo& GetSourceInfo() const { return mSourceInfo; }
    const tovikcore::File& GetSourceFile() const { return mSourceInfo.parentProjectFile; }
    // The host's name for the session, or else the source file's.
    const std::u16string& GetName() const { return mName; }
    const std::shared_ptr<NXClip>& GetVideoClip() const { return mVideoClip; }
    EncoderSubmission& GetSubmission() const { return *mSubmission; }
    const SessionCallbacks& GetCallbacks() const { return *mCallbacks; }

    // For good; the session also renders no more frames.
    void DisableHostCallbacks() { mCallbacks->Disable(); }

    // Starts a frame on the render thread. inDone runs once, unless the request is withdrawn by NotifyFrameCancelled.
    void RequestFrame(const tovikcore::Guid& inRequest, const tovikmediatypes::RatioTime& inTime,
                      const vantrel::VideoRenderOptions& inOptions, FrameCompletion inDone);
    void NotifyFrameCancelled(const tovikcore::Guid& inRequest);
    // Ends a request, if it is still open.
    void PublishRenderedFrame(const tovikcore::Guid& inRequest, const std::shared_ptr<VideoFrame>& inFrame,
                              NXStatusEnum inStatus);
    // Ends every open request as cancelled.
    void CancelFrames();

    // Hands a frame of a sequence to the host in place of a peer. A session of another kind, or one whose callbacks are
    // disabled, never answers.
    void GetFrameDataForTest(const tovikmediatypes::RatioTime& inTime, HostCallback inCallback);

    // inDone runs once, maybe inside the call; with no renderer when the session has no sound of the kind asked for.
    void GetAudioRenderer(vantrel::Source::AudioRendererCompletion inDone, const vantrel::AudioRenderOptions& inOptions,
                          const tovikmediatypes::RatioTime& inStartTime, uint32_t inBlockSize) const;

private:
    // inOpenRequest expires when the request is answered or withdrawn.
    void RenderFrame(const tovikcore::Guid& inRequest, const std::weak_ptr<void>& inOpenRequest,
                     const tovikmediatypes::RatioTime& inTime, const vantrel::VideoRenderOptions& inOptions);
    FrameCompletion TakeFrameRequest(const tovikcore::Guid& inRequest);

    const std::shared_ptr<ServerImpl> mServer;
    const std::shared_ptr<SessionCallbacks> mCallbacks;
    const vantrel::SourceInfo mSourceInfo;
    const std::u16string mName;
    const std::shared_ptr<NXClip> mVideoClip;
    const std::shared_ptr<OffscreenSequenceRenderer> mOffscreenRenderer;
    const std::shared_ptr<NXBaseSequence> mAudioSource;
    const std::shared_ptr<EncoderSubmission> mSubmission;

    std::mutex mMutex;
    std::map<tovikcore::Guid, std::shared_ptr<FrameCompletion>> mFrameRequests;
};

} // namespace NuvexaIF
