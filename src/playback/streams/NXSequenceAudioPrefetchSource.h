#pragma once

#include "libs/player/PrefetchSource.h"
#include "playback/render/RenderSpanRequest.h"
#include "playback/streams/MediaPatience.h"

namespace NuvexaIF {

class SequenceRenderSession;

// Keeps one track of a sequence rendered ahead of playback. The gain curves are applied later, when it is mixed.
class NXSequenceAudioPrefetchSource final : public tovikplayer::AudioPrefetchSource {
public:
    NXSequenceAudioPrefetchSource(std::shared_ptr<SequenceRenderSession> inSession, int32_t inTrackIndex,
                                  size_t inChannelCount);
    ~NXSequenceAudioPrefetchSource() override;

    int32_t GetTrackIndex() const { return mTrackIndex; }

    void Stop() override;
    void CancelFrames(bool inReset) override;
    int64_t GetNextFrame(tovikplayer::AudioFrame*& outFrame) override;

private:
    void CancelRender(const tovikcore::Guid& inRequest) override;
    void OnSpanRendered(const RenderSpanRequest& inResult, NXRenderStatus inStatus);

    const std::shared_ptr<SequenceRenderSession> mSession;
    const int32_t mTrackIndex;
    MediaPatience mPatience;
};

} // namespace NuvexaIF
