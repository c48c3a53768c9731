/*
 * Resamples single stretches of sound so that they join without a seam. The caller asks
 * GetInputRange what to read and passes exactly those samples to Resample, which works out the
 * same range again, converts from a shared instant and throws away the run-up.
 */
#include "libs/medialink/audio/Resampler.h"

#include "libs/medialink/LinkError.h"
#include "libs/medialink/audio/Remixer.h"

#include <algorithm>
#include <numeric>

namespace vantrel {
namespace {

// Twice the filter's length, in samples of the lower rate.
constexpr int64_t kFilterReach = 64;
constexpr std::string_view kFailure = "The sound cannot be resampled";

} // namespace

// From 48000 to 44100 the common divisor is 300, so the periods are 160 and 147 and the margin is
// 64 * (1 + 1) = 128.
Resampler::Resampler(int inFromRate, int inToRate, int inChannelCount)
    : mChannelCount(inChannelCount), mInputPeriod(inFromRate / std::gcd(inFromRate, inToRate)),
      mOutputPeriod(inToRate / std::gcd(inFromRate, inToRate)), mMargin(kFilterReach * (1 + inFromRate / inToRate)),
      mContext(MakeResampleContext(AV_SAMPLE_FMT_FLT, inFromRate, inChannelCount, inToRate, inChannelCount))
{}

SampleRange Resampler::GetInputRange(SampleRange inOutput) const
{
    const int64_t earliest = av_rescale_rnd(inOutput.first, mInputPeriod, mOutputPeriod, AV_ROUND_DOWN) - mMargin;
    // Rounding down, also below zero, lands on a shared instant. With the rates above, output 1000
    // falls at input 1088; less 128 that is 960, which is 6 * 160.
    const int64_t first = av_rescale_rnd(earliest, 1, mInputPeriod, AV_ROUND_DOWN) * mInputPeriod;
    return {first, av_rescale_rnd(inOutput.End(), mInputPeriod, mOutputPeriod, AV_ROUND_UP) + mMargin - first};
}

void Resampler::Resample(std::span<const float> inSamples, SampleRange inOutput, float* outSamples)
{
    const SampleRange input = GetInputRange(inOutput);
    // In that example the run-up is 1000 - 6 * 147 = 118 output samples.
    const int64_t runUp = inOutput.first - input.first / mInputPeriod * mOutputPeriod;
    std::vector<float> resampled((runUp + inOutput.count) * mChannelCount);

    // This empties the context and keeps its filter.
    ffmpeg::Check(swr_init(mContext.get()), kFailure);
    auto* from = reinterpret_cast<const uint8_t*>(inSamples.data());
    auto* to = reinterpret_cast<uint8_t*>(resampled.data());
    const auto wanted = static_cast<int>(runUp + inOutput.count);
    // The margin past the end feeds the filter, so no flush is needed to get the full count.
    if (ffmpeg::Check(swr_convert(mContext.get(), &to, wanted, &from, static_cast<int>(input.count)), kFailure) !=
        wanted)
        throw LinkError("The resampler fell short.");
    std::copy(resampled.begin() + runUp * mChannelCount, resampled.end(), outSamples);
}

} // namespace vantrel
