/*
 * Turns the source's interleaved float sound into one encoded output stream. Each step tops up a
 * short queue of requested blocks, reads the oldest, converts it to the codec's sample format and
 * rate, and collects the result in a FIFO, from which frames of the codec's own length are cut.
 * The FIFO is needed because blocks and codec frames differ in length. The last step also empties
 * the converter, the FIFO and the encoder, so no step may follow it.
 */
#include "apps/encoder/AudioTrack.h"

#include "apps/encoder/JobFailure.h"

namespace zorb {

using namespace tovikmediatypes;
using namespace vantrel::ffmpeg;

namespace {

// Short enough that sound and pictures are always asked for at nearly the same time.
constexpr int kBlockLength = 8192;
constexpr int kBlocksInFlight = 3;

int GetSampleRate(const vantrel::SourceInfo& inInfo)
{
    return static_cast<int>(FrameRate{inInfo.audioSampleDuration}.WholePerSecond());
}

// The lowest rate that loses nothing, or else the highest.
int ChooseSampleRate(const AVCodec& inCodec, int inSourceRate)
{
    std::vector<int> rates;
    // FFmpeg ends this list with a zero; a null list names no restriction, and the source's rate
    // is kept.
    for (const int* rate = inCodec.supported_samplerates; rate && *rate; ++rate)
        rates.push_back(*rate);
    if (rates.empty())
        return inSourceRate;
    std::ranges::sort(rates);
    // The search leaves out the last element, so a rate above them all still lands on it. With
    // 44100 and 48000 on offer, 32000 gives 44100 and 96000 gives 48000.
    return *std::lower_bound(rates.begin(), rates.end() - 1, inSourceRate);
}

// The labels from kFrontLeft on are in the order of FFmpeg's channel bits.
AVChannelLayout ChooseChannelLayout(const AudioChannelLayout& inLabels)
{
    using enum AudioChannelDescription;
    uint64_t mask = 0;
    for (const AudioChannelDescription label : inLabels) {
        if (label >= kFrontLeft && label <= kSideRight)
            mask |= uint64_t{1} << (static_cast<int>(label) - static_cast<int>(kFrontLeft));
    }
    // Players know 5.1 only with its surround channels at the back.
    const bool isUsual = inLabels.size() <= 2 || mask == AV_CH_LAYOUT_5POINT1;
    AVChannelLayout layout{};
    // A mask implies that the samples come in bit order, so it is used only for labels that are
    // ascending, distinct and in the range above. A repeated label adds no second bit and one out
    // of range adds none, so the bit count falls short and the default layout for that many
    // channels is taken.
    if (!isUsual && std::ranges::is_sorted(inLabels) && std::popcount(mask) == std::ssize(inLabels))
        av_channel_layout_from_mask(&layout, mask);
    else
        av_channel_layout_default(&layout, static_cast<int>(inLabels.size()));
    return layout;
}

OutputFile::Stream AddStream(const TrackSetup& inSetup)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(inSetup.format.audioCodec);
    CodecContext codec(Allocated(avcodec_alloc_context3(encoder)));
    codec->sample_fmt = encoder->sample_fmts[0];
    codec->sample_rate = ChooseSampleRate(*encoder, GetSampleRate(inSetup.info));
    // One tick is one sample, which lets EncodeFrame use its running sample count as the
    // timestamp.
    codec->time_base = {1, codec->sample_rate};
    codec->ch_layout = ChooseChannelLayout(inSetup.info.audioChannelLayout);
    // A preset's 192000 means 96000 a channel, so mono gets 96000 and six channels get 576000.
    if (!inSetup.format.isLossless)
        codec->bit_rate = inSetup.preset.audioBitrate / Preset::kBitrateChannels * codec->ch_layout.nb_channels;
    return inSetup.output.AddStream(std::move(codec), {});
}

} // namespace

// At least one sample is assumed, so that GetProgress never divides by zero and the first step has
// a block to read. The stream is made before the body runs, because the converter and the FIFO
// take their formats from its codec.
AudioTrack::AudioTrack(const TrackSetup& inSetup)
    : mSetup(inSetup), mChannelCount(static_cast<int>(inSetup.info.audioChannelLayout.size())),
      mSampleCount(std::max<int64_t>(1, av_rescale(inSetup.duration, GetSampleRate(inSetup.info), kTicksPerSecond))),
      mStream(AddStream(inSetup))
{
    AVCodecContext& codec = *mStream.codec;
    SwrContext* converter = nullptr;
    // Both sides have the same layout, so channels are neither mixed nor reordered; just the
    // sample format and the rate can change.
    Check(swr_alloc_set_opts2(&converter, &codec.ch_layout, codec.sample_fmt, codec.sample_rate, &codec.ch_layout,
                              AV_SAMPLE_FMT_FLT, GetSampleRate(inSetup.info), 0, nullptr),
          "The sound cannot be converted");
    mConverter.reset(converter);
    Check(swr_init(converter), "The sound cannot be converted");
    // The length is merely a starting size: the FIFO grows when more is written.
    mConverted.reset(Allocated(av_audio_fifo_alloc(codec.sample_fmt, mChannelCount, kBlockLength)));

    vantrel::AudioRenderOptions options;
    options.SetSampleRate(inSetup.info.audioSampleDuration);
    options.SetAudioChannelLayout(inSetup.info.audioChannelLayout);
    inSetup.source.OpenAudio(options, inSetup.start, kBlockLength * mChannelCount);
}

void AudioTrack::Step()
{
    // Whole blocks are counted, so mRequested may end beyond mSampleCount. As long as samples
    // remain to be read, the queue holds at least one request.
    for (; mRequested < mSampleCount && mInFlight.size() < kBlocksInFlight; mRequested += kBlockLength)
        mInFlight.push_back(mSetup.source.RequestAudio());

    // Of 72000 samples, eight blocks take 65536 and the ninth is cut to 6464.
    const auto length = static_cast<int>(std::min<int64_t>(kBlockLength, mSampleCount - mRead));
    mSetup.source.Read(mInFlight.front(), [&](std::span<const uint8_t> inBlock) {
        // The converter trusts the length it is given, and would read past the end of a shorter
        // block. A longer one is accepted and its tail ignored.
        if (inBlock.size() < sizeof(float) * length * mChannelCount)
            throw JobFailure(JobState::kSourceFailed, "A block of sound is too short.");
        Convert(inBlock.data(), length);
    });
    mInFlight.pop_front();
    mRead += length;

    const bool isLast = mRead == mSampleCount;
    // A resampler holds back samples until it sees what follows them, so the rest comes out only
    // when told that the input has ended.
    if (isLast)
        Convert(nullptr, 0);
    // A frame size of 0 means that the encoder takes any length, as PCM does.
    const int frameLength = mStream.codec->frame_size > 0 ? mStream.codec->frame_size : kBlockLength;
    // Until the end, a remainder shorter than a frame waits for the next block. With frames of
    // 1024, 72000 samples at an unchanged rate make 70 full frames and a last one of 320.
    while (av_audio_fifo_size(mConverted.get()) >= (isLast ? 1 : frameLength))
        EncodeFrame(std::min(frameLength, av_audio_fifo_size(mConverted.get())));
    // A null frame is FFmpeg's sign that the stream is over, on which the encoder gives up the
    // packets it still holds.
    if (isLast)
        mSetup.output.Encode(mStream, nullptr);
}

void AudioTrack::Convert(const uint8_t* inInterleaved, int inSampleCount)
{
    // The estimate is an upper bound that includes samples held from earlier calls. It can be 0
    // when draining, and a frame of no samples cannot be allocated.
    const Frame frame = MakeFrame(std::max(1, swr_get_out_samples(mConverter.get(), inSampleCount)));
    const int count = Check(swr_convert(mConverter.get(), frame->extended_data, frame->nb_samples,
                                        inInterleaved ? &inInterleaved : nullptr, inSampleCount),
                            "The sound cannot be converted");
    Check(av_audio_fifo_write(mConverted.get(), reinterpret_cast<void**>(frame->extended_data), count),
          "The sound cannot be stored");
}

void AudioTrack::EncodeFrame(int inSampleCount)
{
    const Frame frame = MakeFrame(inSampleCount);
    av_audio_fifo_read(mConverted.get(), reinterpret_cast<void**>(frame->extended_data), inSampleCount);
    frame->pts = mEncoded;
    mEncoded += inSampleCount;
    mSetup.output.Encode(mStream, frame.get());
}

Frame AudioTrack::MakeFrame(int inSampleCount) const
{
    Frame frame(Allocated(av_frame_alloc()));
    frame->format = mStream.codec->sample_fmt;
    frame->ch_layout = mStream.codec->ch_layout;
    frame->sample_rate = mStream.codec->sample_rate;
    frame->nb_samples = inSampleCount;
    // The buffer is sized from the format, layout and sample count, so those must be set first.
    Check(av_frame_get_buffer(frame.get(), 0), "A frame of sound cannot be allocated");
    return frame;
}

} // namespace zorb
