/*
 * Turns each wanted frame into one request for all tracks and gathers the layers into a packet
 * until the last result arrives, using the request id to find the frame that a result belongs to.
 */
#pragma once

#include "libs/player/VideoPlaybackStream.h"
#include "playback/render/RenderSpanRequest.h"

#include <map>

namespace NuvexaIF {

class NXSequencePlayerPacket;
class SequenceRenderSession;

// The pictures of a sequence, which its video render session composes layer by layer.
class NXSequenceVideoPlaybackStream final : public tovikplayer::VideoPlaybackStream {
public:
    explicit NXSequenceVideoPlaybackStream(const std::shared_ptr<SequenceRenderSession>& inSession);
    ~NXSequenceVideoPlaybackStream() override;

private:
    struct PendingFrame {
        std::shared_ptr<NXSequencePlayerPacket> packet;
        RenderCompletion completion;
        // What PrepareSpan answered when the frame was asked for; it is not refreshed later.
        bool mediaReady;
    };

    void RenderFrame(int64_t inFrame, RenderCompletion inCompletion) override;
    void OnSingleVideoFrameRenderedSync(const RenderSpanRequest& inResult, NXRenderStatus inStatus);

    const std::shared_ptr<SequenceRenderSession> mSession;

    // Guards mPendingFrames and the packets being filled in it, since results may arrive on any
    // thread.
    std::mutex mPendingMutex;
    std::map<tovikcore::Guid, PendingFrame> mPendingFrames;
};

} // namespace NuvexaIF
