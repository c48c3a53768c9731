#pragma once

#include "libs/player/PrefetchSource.h"
#include "playback/render/RenderSpanRequest.h"
#include "playback/streams/MediaPatience.h"

namespace NuvexaIF {

class SequenceRenderSession;

// Keeps a second and a half of a sequence's frames rendered ahead of playback, each as a packet of layer updates.
class NXSequenceVideoPrefetchSource final : public tovikplayer::VideoPrefetchSource {
public:
    explicit NXSequenceVideoPrefetchSource(const std::shared_ptr<SequenceRenderSession>& inSession);
    ~NXSequenceVideoPrefetchSource() override;

    void Start(int64_t inFrame, int64_t inStep) override;
    void Stop() override;
    void CancelFrames(bool inReset) override;
    int64_t GetNextFrame(tovikplayer::VideoFrame*& outFrame) override;

private:
    void CancelRender(const tovikcore::Guid& inRequest) override;
    void OnVideoFrameRendered(const RenderSpanRequest& inResult, NXRenderStatus inStatus);

    const std::shared_ptr<SequenceRenderSession> mSession;
    MediaPatience mPatience;
};

} // namespace NuvexaIF
