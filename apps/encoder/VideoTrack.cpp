#include "apps/encoder/VideoTrack.h"

#include "libs/core/Parallel.h"
#include "libs/core/Text.h"

namespace zorb {

using namespace tovikmediatypes;
using namespace vantrel::ffmpeg;

namespace {

// The host draws one while the encoder converts or encodes the other; the host's decoders run ahead of their own
// accord. Each costs some 25 MB at 1080p, host and encoder together. With more than eight processors the encoder takes
// a frame about as quickly as the host draws one, and a third lets the host decode while it draws: 3% quicker with 15.
// With eight or fewer it gains nothing.
int CountFramesInFlight()
{
    constexpr int kManyProcessors = 8;
    return tovikcore::CPUCount() > kManyProcessors ? 3 : 2;
}
constexpr int kLargestRateTerm = 1'000'000;
constexpr int kLargestAspectTerm = 65535;
// The first version of FFV1 that encodes slices in parallel. It cannot slice the tiniest pictures.
constexpr int kSlicedLosslessLevel = 3;
constexpr int kSmallestSlicedSide = 16;

AVRational Reduce(int64_t inNumerator, int64_t inDenominator, int inLargestTerm)
{
    AVRational result;
    av_reduce(&result.num, &result.den, inNumerator, inDenominator, inLargestTerm);
    return result;
}

vantrel::VideoRenderOptions MakeRenderOptions(const TrackSetup& inSetup)
{
    // A source that is already what the encoder takes is spared the way through RGB.
    std::vector<PixelFormat> formats;
    if (inSetup.format.pixelFormat == AV_PIX_FMT_YUV420P)
        std::ranges::copy_if(inSetup.info.pixelFormats, std::back_inserter(formats), IsBT709Planar);
    formats.push_back(kPixelFormat_BGRA_4444_8u);

    vantrel::VideoRenderOptions options;
    options.SetPixelFormats(std::move(formats));
    options.SetBounds(inSetup.info.frameSize.width, inSetup.info.frameSize.height);
    options.SetTimeStep(TimeToRatioTime(inSetup.info.videoFrameDuration));
    return options;
}

OutputFile::Stream AddStream(const TrackSetup& inSetup)
{
    const vantrel::SourceInfo& info = inSetup.info;
    const bool isYUV = inSetup.format.pixelFormat == AV_PIX_FMT_YUV420P;

    CodecContext codec(Allocated(avcodec_alloc_context3(avcodec_find_encoder_by_name(inSetup.format.videoCodec))));
    codec->width = isYUV ? FFALIGN(info.frameSize.width, 2) : info.frameSize.width;
    codec->height = isYUV ? FFALIGN(info.frameSize.height, 2) : info.frameSize.height;
    codec->pix_fmt = inSetup.format.pixelFormat;
    codec->framerate = Reduce(kTicksPerSecond, info.videoFrameDuration, kLargestRateTerm);
    codec->time_base = av_inv_q(codec->framerate);
    codec->sample_aspect_ratio = {1, 1};
    if (const PixelAspectRatio aspect = info.pixelAspectRatio; aspect.GetNumerator() && aspect.GetDenominator())
        codec->sample_aspect_ratio = Reduce(aspect.GetNumerator(), aspect.GetDenominator(), kLargestAspectTerm);
    codec->color_primaries = AVCOL_PRI_BT709;
    codec->color_trc = AVCOL_TRC_BT709;
    codec->colorspace = isYUV ? AVCOL_SPC_BT709 : AVCOL_SPC_RGB;
    codec->color_range = isYUV ? AVCOL_RANGE_MPEG : AVCOL_RANGE_JPEG;
    // Each thread waits on rows of the picture before, so one more than the processors that the process may use keeps
    // them busy. Left to itself the codec would take half as many again, at 20 MB each for 1080p, for little speed.
    codec->thread_count = tovikcore::CPUCount() + 1;

    if (!inSetup.format.isLossless)
        return inSetup.output.AddStream(
            std::move(codec), {{"preset", inSetup.preset.speed}, {"crf", tovikcore::Concat(inSetup.preset.quality)}});
    codec->gop_size = 1;
    if (std::min(codec->width, codec->height) >= kSmallestSlicedSide)
        codec->level = kSlicedLosslessLevel;
    return inSetup.output.AddStream(std::move(codec), {});
}

} // namespace

VideoTrack::VideoTrack(const TrackSetup& inSetup)
    : mSetup(inSetup), mFrameCount(inSetup.duration / inSetup.info.videoFrameDuration),
      mOptions(MakeRenderOptions(inSetup)), mStream(AddStream(inSetup)),
      mConverter(inSetup.info.frameSize.width, inSetup.info.frameSize.height)
{
    for (int i = 0; i < CountFramesInFlight(); ++i)
        mPictures.push_back(MakePicture(mStream.codec->pix_fmt, mStream.codec->width, mStream.codec->height));
}

void VideoTrack::RequestFrame()
{
    AVFrame& picture = GetPicture(mRequested);
    Check(av_frame_make_writable(&picture), "A picture cannot be allocated");
    picture.pts = mRequested++;

    auto request = mSetup.source.RequestFrame(mSetup.start + picture.pts * mSetup.info.videoFrameDuration, mOptions);
    const auto conversion =
        std::make_shared<std::packaged_task<void()>>([this, &picture, request = std::move(request)]() mutable {
            mSetup.source.Read(request, [&](auto inBlock) { mConverter.Convert(inBlock, picture); });
        });
    mInFlight.push_back(conversion->get_future());
    mConversionThread.Post([conversion] { (*conversion)(); });
}

void VideoTrack::Step()
{
    while (mRequested < std::min(mEncoded + static_cast<int64_t>(mPictures.size()), mFrameCount))
        RequestFrame();

    mInFlight.front().get();
    mInFlight.pop_front();
    mSetup.output.Encode(mStream, &GetPicture(mEncoded));
    if (++mEncoded == mFrameCount)
        mSetup.output.Encode(mStream, nullptr);
}

} // namespace zorb
