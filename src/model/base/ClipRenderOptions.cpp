/*
 * Answers a render session's questions about channels, unit sizes and rates from a kept copy of
 * audio or video options. Renderers are made by the playback factory, with a different call for
 * each kind, so the session need not tell them apart.
 */
#include "model/base/ClipRenderOptions.h"

namespace NuvexaIF {

std::shared_ptr<ClipAudioRenderOptions> ClipAudioRenderOptions::Create(const vantrel::AudioRenderOptions& inOptions)
{
    return std::make_shared<ClipAudioRenderOptions>(inOptions);
}

std::int64_t ClipAudioRenderOptions::GetChannelCount() const
{
    return std::ssize(mOptions.GetAudioChannelLayout());
}

std::int64_t ClipAudioRenderOptions::GetBufferUnitSize() const
{
    // For stereo this is 2 * 32768 = 65536 samples.
    return GetChannelCount() * kSamplesPerBuffer;
}

std::int64_t ClipAudioRenderOptions::GetRate() const
{
    // The sample rate of the options is the length of one sample in ticks, so dividing a second's
    // ticks by it gives samples a second. The check also keeps an unset rate from dividing by
    // zero.
    return mOptions.GetSampleRate() > 0 ? tovikmediatypes::kTicksPerSecond / mOptions.GetSampleRate() : 0;
}

std::shared_ptr<ClipRenderer> ClipAudioRenderOptions::NewRenderer(const std::shared_ptr<ClipEntry>& inEntry,
                                                                  SequenceRenderSession& inSession,
                                                                  std::uint64_t inBufferUnit) const
{
    return GetPlaybackFactory().CreateClipAudioRenderer(inEntry, inSession, mOptions, inBufferUnit);
}

tovikmediatypes::AudioChannelLayout ClipAudioRenderOptions::GetChannelLayout() const
{
    return mOptions.GetAudioChannelLayout();
}

std::shared_ptr<ClipVideoRenderOptions> ClipVideoRenderOptions::Create(const vantrel::VideoRenderOptions& inOptions)
{
    return std::make_shared<ClipVideoRenderOptions>(inOptions);
}

std::int64_t ClipVideoRenderOptions::GetChannelCount() const
{
    return 1;
}

std::int64_t ClipVideoRenderOptions::GetBufferUnitSize() const
{
    constexpr std::int64_t kBytesPerPixel = 4;
    return kBytesPerPixel;
}

std::int64_t ClipVideoRenderOptions::GetRate() const
{
    const tovikmediatypes::RatioTime step = mOptions.GetTimeStep();
    // The step is the length of a frame in seconds, so its inverse is the rate, cut to a whole
    // number: 1/25 gives 25, but 1001/30000 gives 29.
    return step.numerator() > 0 ? step.denominator() / step.numerator() : 0;
}

std::shared_ptr<ClipRenderer> ClipVideoRenderOptions::NewRenderer(const std::shared_ptr<ClipEntry>& inEntry,
                                                                  SequenceRenderSession& inSession,
                                                                  std::uint64_t inBufferUnit) const
{
    return GetPlaybackFactory().CreateClipVideoRenderer(inEntry, inSession, inBufferUnit);
}

tovikmediatypes::AudioChannelLayout ClipVideoRenderOptions::GetChannelLayout() const
{
    return {};
}

} // namespace NuvexaIF
