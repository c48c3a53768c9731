/*
 * Converts decoded frames to interleaved floats at one rate and with one set of channels. Convert
 * compares each frame's format with the last one and calls SetUp when it differs, which builds a
 * new libswresample context around the gains from ChannelMatrix. MakeResampleContext also serves
 * the Resampler, which sets no matrix.
 */
#include "libs/medialink/audio/Remixer.h"

#include "libs/medialink/LinkError.h"
#include "libs/medialink/audio/ChannelMatrix.h"

namespace vantrel {
namespace {

constexpr std::string_view kFailure = "The sound cannot be converted";

} // namespace

Remixer::Remixer(int inSampleRate, tovikmediatypes::AudioChannelLayout inChannels)
    : mSampleRate(inSampleRate), mChannels(std::move(inChannels))
{}

std::vector<float> Remixer::Convert(const AVFrame& inFrame)
{
    // The initial mInput has a sample rate of zero, so the first real frame sets up the context.
    // The new format is stored after SetUp returns; if that throws, the next frame tries again.
    if (InputFormat input{inFrame.format, inFrame.sample_rate, GetChannelLabels(inFrame.ch_layout)}; input != mInput) {
        SetUp(inFrame);
        mInput = std::move(input);
    }

    // This is an upper bound, so the buffer is cut to the count that was really converted.
    const int room = ffmpeg::Check(swr_get_out_samples(mContext.get(), inFrame.nb_samples), kFailure);
    std::vector<float> samples(room * mChannels.size());
    auto* output = reinterpret_cast<uint8_t*>(samples.data());
    const int count = ffmpeg::Check(swr_convert(mContext.get(), &output, room,
                                                const_cast<const uint8_t**>(inFrame.extended_data), inFrame.nb_samples),
                                    kFailure);
    samples.resize(count * mChannels.size());
    return samples;
}

void Remixer::SetUp(const AVFrame& inFrame)
{
    const int decodedCount = inFrame.ch_layout.nb_channels;
    ffmpeg::ResampleContext context = MakeResampleContext(inFrame.format, inFrame.sample_rate, decodedCount,
                                                          mSampleRate, static_cast<int>(mChannels.size()));
    const std::vector<double> matrix = MakeChannelMatrix(inFrame.ch_layout, mChannels);
    // The matrix has to be set before swr_init, which builds the mixing from it. The member is
    // replaced last, so a failure leaves the former context in place.
    ffmpeg::Check(swr_set_matrix(context.get(), matrix.data(), decodedCount), kFailure);
    ffmpeg::Check(swr_init(context.get()), kFailure);
    mContext = std::move(context);
}

ffmpeg::ResampleContext MakeResampleContext(int inFromFormat, int inFromRate, int inFromChannels, int inToRate,
                                            int inToChannels)
{
    if (inFromChannels > kMaxChannels || inToChannels > kMaxChannels)
        throw LinkError("The sound has too many channels.");
    AVChannelLayout from{};
    AVChannelLayout to{};
    // These layouts serve to carry the channel counts; the Remixer's matrix decides which channel
    // goes where.
    av_channel_layout_default(&from, inFromChannels);
    av_channel_layout_default(&to, inToChannels);
    SwrContext* context = nullptr;
    ffmpeg::Check(swr_alloc_set_opts2(&context, &to, AV_SAMPLE_FMT_FLT, inToRate, &from,
                                      static_cast<AVSampleFormat>(inFromFormat), inFromRate, 0, nullptr),
                  kFailure);
    return ffmpeg::ResampleContext(context);
}

} // namespace vantrel
