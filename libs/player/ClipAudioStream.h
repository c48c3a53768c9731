#pragma once

#include "libs/medialink/AudioRenderer.h"
#include "libs/mediatypes/AudioChannel.h"
#include "libs/player/AudioPlaybackStream.h"

#include <array>

namespace tovikplayer {

// The sound of one clip, folded down to stereo. Without a renderer it is silence of the same length.
class ClipAudioStream final : public AudioPlaybackStream {
public:
    ClipAudioStream(std::shared_ptr<vantrel::AudioRenderer> inRenderer, int64_t inSampleRate,
                    const tovikmediatypes::AudioChannelLayout& inLayout, const tovikmediatypes::RatioTime& inDuration,
                    DataMissingCallback inOnDataMissing = {});

private:
    void ReadPrefetchedAudio(int64_t inStart, int64_t inCount, float** ioMix) override;

    // For each of the clip's channels, its share in the left and in the right output.
    std::vector<std::array<float, tovikaudiodevice::kOutputChannels>> mChannelGains;
};

} // namespace tovikplayer
