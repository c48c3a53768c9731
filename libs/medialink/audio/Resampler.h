#pragma once

#include "libs/medialink/ffmpeg/Handles.h"

#include <span>

namespace vantrel {

// A stretch of samples, counted per channel from the clip's zero.
struct SampleRange {
    int64_t first = 0;
    int64_t count = 0;

    int64_t End() const { return first + count; }
};

// Changes the sample rate of any stretch of a sound, keeping nothing from one stretch to the next. Each is begun a
// little early, at an instant where both rates have a sample, so a sample comes out the same whichever stretch it is
// asked for in, and blocks join without a click in any order.
class Resampler {
public:
    Resampler(int inFromRate, int inToRate, int inChannelCount);

    SampleRange GetInputRange(SampleRange inOutput) const;
    // inSamples holds the input range of inOutput. Raises LinkError.
    void Resample(std::span<const float> inSamples, SampleRange inOutput, float* outSamples);

private:
    const int mChannelCount;
    // The samples, at each rate, between two instants that both share.
    const int64_t mInputPeriod;
    const int64_t mOutputPeriod;
    const int64_t mMargin; // input samples that the filter may reach on either side
    ffmpeg::ResampleContext mContext;
};

} // namespace vantrel
