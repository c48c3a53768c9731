#pragma once

#include "libs/medialink/ffmpeg/Handles.h"
#include "libs/mediatypes/AudioChannel.h"

#include <tuple>
#include <vector>

namespace vantrel {

// Turns decoded sound into interleaved floats with one set of channels, also when a broadcast changes its own midway.
class Remixer {
public:
    Remixer(int inSampleRate, tovikmediatypes::AudioChannelLayout inChannels);

    // Raises LinkError.
    std::vector<float> Convert(const AVFrame& inFrame);

private:
    // Sample format, sample rate and channels.
    using InputFormat = std::tuple<int, int, tovikmediatypes::AudioChannelLayout>;

    void SetUp(const AVFrame& inFrame);

    const int mSampleRate;
    const tovikmediatypes::AudioChannelLayout mChannels;
    InputFormat mInput;
    ffmpeg::ResampleContext mContext;
};

// A converter to interleaved floats that is ready to be given a matrix and initialised. Raises LinkError.
ffmpeg::ResampleContext MakeResampleContext(int inFromFormat, int inFromRate, int inFromChannels, int inToRate,
                                            int inToChannels);

} // namespace vantrel
