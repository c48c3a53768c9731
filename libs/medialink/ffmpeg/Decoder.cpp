#include "libs/medialink/ffmpeg/Decoder.h"

#include "libs/core/Parallel.h"
#include "libs/core/Text.h"
#include "libs/medialink/LinkError.h"

#include <algorithm>

namespace vantrel {
namespace {

// Each thread holds a frame of its own, and a sequence runs several decoders.
constexpr int kMaxThreads = 8;
// Every thread may have a failure of its own to report before the next frame.
constexpr int kMaxFailuresInARow = 4 * kMaxThreads;
// With less to do than this, a thread costs more to wake than it saves.
constexpr int64_t kPixelsPerThread = 1 << 16;

int CountThreads(const AVCodecParameters& inParameters, int inMostThreads)
{
    const int64_t worthwhile = 2 + int64_t{inParameters.width} * inParameters.height / kPixelsPerThread;
    const int64_t most = inMostThreads > 0 ? std::min(inMostThreads, kMaxThreads) : kMaxThreads;
    return static_cast<int>(std::min<int64_t>({worthwhile, tovikcore::CPUCount(), most}));
}

} // namespace

const AVCodec* Decoder::FindCodec(const AVStream& inStream)
{
    // WebM keeps alpha in a second picture beside each packet, which only these decoders read.
    const AVCodecID id = inStream.codecpar->codec_id;
    const AVDictionaryEntry* alphaMode = av_dict_get(inStream.metadata, "alpha_mode", nullptr, 0);
    if (alphaMode && std::string_view(alphaMode->value) == "1" && (id == AV_CODEC_ID_VP8 || id == AV_CODEC_ID_VP9)) {
        if (const AVCodec* codec = avcodec_find_decoder_by_name(id == AV_CODEC_ID_VP8 ? "libvpx" : "libvpx-vp9"))
            return codec;
    }
    return avcodec_find_decoder(id);
}

Decoder::Decoder(const AVCodec* inCodec, const AVCodecParameters& inParameters, AVRational inTimeBase,
                 Threading inThreading, int inMostThreads, bool inFailsOnDamage)
    : mCodec(inCodec), mParameters(ffmpeg::Allocated(avcodec_parameters_alloc())), mTimeBase(inTimeBase),
      mThreadCount(inThreading == Threading::kNone ? 1 : CountThreads(inParameters, inMostThreads)),
      mThreadType(inThreading == Threading::kAcrossFrames ? FF_THREAD_FRAME | FF_THREAD_SLICE : FF_THREAD_SLICE),
      mFailsOnDamage(inFailsOnDamage)
{
    if (!inCodec)
        throw LinkError(tovikcore::Concat("There is no decoder for ", avcodec_get_name(inParameters.codec_id), "."));
    ffmpeg::Check(avcodec_parameters_copy(mParameters.get(), &inParameters), "The decoder cannot be set up");
    Open();
}

void Decoder::Open()
{
    mContext.reset(ffmpeg::Allocated(avcodec_alloc_context3(mCodec)));
    ffmpeg::Check(avcodec_parameters_to_context(mContext.get(), mParameters.get()), "The decoder cannot be set up");
    mContext->pkt_timebase = mTimeBase;
    mContext->thread_count = mThreadCount;
    mContext->thread_type = mThreadType;
    if (mFailsOnDamage)
        mContext->err_recognition |= AV_EF_EXPLODE;
    ffmpeg::Check(avcodec_open2(mContext.get(), mCodec, nullptr), "The decoder cannot be opened");
    mFlags = mContext->flags;
    mWasSentDamage = false;
}

void Decoder::Send(const AVPacket* inPacket)
{
    // An empty packet would be taken for the end.
    if (inPacket && inPacket->size == 0)
        return;
    mEnded = !inPacket;
    mWasSentDamage |= inPacket && (inPacket->flags & AV_PKT_FLAG_CORRUPT);
    // After a seek to a point where a refresh begins, the decoder holds back each picture that it decoded before the
    // refresh was shown, and gives up at the end those it has not shown yet. They follow a picture that it did show.
    if (mEnded && mHasGivenFrame)
        mContext->flags |= AV_CODEC_FLAG_OUTPUT_CORRUPT;
    const int result = avcodec_send_packet(mContext.get(), inPacket);
    if (result == AVERROR(ENOMEM))
        throw std::bad_alloc();
    mHasFailed |= result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_EOF;
}

ffmpeg::Frame Decoder::Receive()
{
    ffmpeg::Frame frame(ffmpeg::Allocated(av_frame_alloc()));
    for (int failures = 0; failures < kMaxFailuresInARow; ++failures) {
        const int result = avcodec_receive_frame(mContext.get(), frame.get());
        if (result >= 0) {
            mHasGivenFrame = true;
            return frame;
        }
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            break;
        mHasFailed = true;
    }
    return nullptr;
}

void Decoder::Restart()
{
    if (mWasSentDamage)
        Open();
    else
        avcodec_flush_buffers(mContext.get());
    mEnded = false;
    mHasGivenFrame = false;
    mHasFailed = false;
    mContext->flags = mFlags;
}

void Decoder::SetSkipUnreferenced(bool inSkip)
{
    mContext->skip_frame = inSkip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

} // namespace vantrel
