#pragma once

#include "libs/player/AudioPlaybackStream.h"

namespace NuvexaIF {

class SequenceRenderSession;

// The sound of a sequence: one prefetch source for each track that has any, mixed when the device pulls.
class NXAudioPlaybackStream final : public tovikplayer::AudioPlaybackStream {
public:
    explicit NXAudioPlaybackStream(const std::shared_ptr<SequenceRenderSession>& inSession);

private:
    void ReadPrefetchedAudio(int64_t inStart, int64_t inCount, float** ioMix) override;

    // Held strongly, so that the device's thread is never the one to release it.
    const std::shared_ptr<SequenceRenderSession> mSession;
};

} // namespace NuvexaIF
