/*
 * Converts pictures with libswscale, keeping one context and one result frame for as long as the
 * source and target shapes stay the same. Scale calls SetUp when either shape changes, and each
 * conversion overwrites the same result.
 */
#include "libs/medialink/video/Scaler.h"

#include "libs/core/Parallel.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>

namespace vantrel {
namespace {

constexpr int64_t kPixelsPerThread = 1 << 20;
constexpr int kMaxThreads = 4;
constexpr std::string_view kFailure = "The picture cannot be scaled";

} // namespace

const AVFrame& Scaler::Scale(const AVFrame& inPicture, AVPixelFormat inFormat, int inWidth, int inHeight)
{
    const Shape from{inPicture.format, inPicture.width, inPicture.height};
    const Shape to{inFormat, inWidth, inHeight};
    if (from == to)
        return inPicture;
    if (from != mFrom || to != mTo)
        SetUp(from, to);
    ffmpeg::Check(sws_scale_frame(mContext.get(), mResult.get(), &inPicture), kFailure);
    return *mResult;
}

void Scaler::SetUp(const Shape& inFrom, const Shape& inTo)
{
    // The larger side sets the thread count: 3840 x 2160 gives 8294400 / 1048576 = 7, cut to 4 or
    // to the number of CPUs, while 1920 x 1080 gives 1.
    const int64_t pixels = std::max(int64_t{inFrom.width} * inFrom.height, int64_t{inTo.width} * inTo.height);
    const int filter = mBestQuality ? SWS_BICUBIC | SWS_ACCURATE_RND : SWS_BILINEAR;
    // Both ranges get the same value, so sample levels are not stretched or squeezed.
    const std::pair<const char*, int64_t> settings[] = {
        {"srcw", inFrom.width},
        {"srch", inFrom.height},
        {"src_format", inFrom.format},
        {"src_range", mIsFullRange},
        {"dstw", inTo.width},
        {"dsth", inTo.height},
        {"dst_format", inTo.format},
        {"dst_range", mIsFullRange},
        {"sws_flags", filter | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP},
        {"threads", std::clamp<int64_t>(pixels / kPixelsPerThread, 1, std::min(tovikcore::CPUCount(), kMaxThreads))},
    };

    ffmpeg::ScaleContext context(ffmpeg::Allocated(sws_alloc_context()));
    for (const auto& [name, value] : settings)
        ffmpeg::Check(av_opt_set_int(context.get(), name, value, 0), kFailure);
    // The options must be in place by now, because initialising builds the filters from them.
    ffmpeg::Check(sws_init_context(context.get(), nullptr, nullptr), kFailure);
    EnsurePicture(mResult, inTo.format, inTo.width, inTo.height);
    // Members change only after the last step that can fail, so after an error the old context,
    // shapes and result still belong together.
    mContext = std::move(context);
    mFrom = inFrom;
    mTo = inTo;
}

void EnsurePicture(ffmpeg::Frame& ioPicture, int inFormat, int inWidth, int inHeight)
{
    if (ioPicture && ioPicture->format == inFormat && ioPicture->width == inWidth && ioPicture->height == inHeight)
        return;
    // The new frame is built aside, so a failed allocation leaves the caller's picture untouched.
    ffmpeg::Frame picture(ffmpeg::Allocated(av_frame_alloc()));
    picture->format = inFormat;
    picture->width = inWidth;
    picture->height = inHeight;
    ffmpeg::Check(av_frame_get_buffer(picture.get(), 0), "There is no room for the picture");
    ioPicture = std::move(picture);
}

} // namespace vantrel
