#include "libs/medialink/video/VideoDescription.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vantrel {
namespace {

using namespace tovikmediatypes;

constexpr AVRational kStandardRates[] = {{15, 1}, {24000, 1001}, {24, 1}, {25, 1},  {30000, 1001}, {30, 1},  {48, 1},
                                         {50, 1}, {60000, 1001}, {60, 1}, {100, 1}, {120, 1},      {240, 1}, {0, 0}};
constexpr AVRational kRateOfStills{25, 1};
// Far less than the step from one standard rate to the next, and far more than the rounding of coarse timestamps.
constexpr double kStandardRateTolerance = 1e-4;
constexpr AVRational kHighestCommonRate{60, 1};
constexpr AVRational kLowestFieldRate{50, 1};
// The largest frame that standard definition stores: 1024 pixels wide for a 16:9 picture of square pixels, and 608
// lines for 625-line pictures that keep 32 lines of the vertical interval with the 576 they show, as tape formats
// of that family do (525-line pictures store 480, 486 or 512).
constexpr int kStandardDefinitionWidth = 1024;
constexpr int kStandardDefinitionHeight = 608;

bool IsPositive(AVRational inRatio)
{
    return inRatio.num > 0 && inRatio.den > 0;
}

Ticks GuessFrameDuration(AVFormatContext& inFormat, AVStream& inStream, const AVFrame& inFrame)
{
    AVRational rate = av_guess_frame_rate(&inFormat, &inStream, nullptr);
    // A phone's uneven timestamps suggest a rate that is fine enough to hold them all, far above the one it filmed at.
    const AVRational average = inStream.avg_frame_rate;
    if (IsPositive(average) && av_cmp_q(rate, kHighestCommonRate) > 0 && av_q2d(rate) > 1.5 * av_q2d(average))
        rate = kStandardRates[av_find_nearest_q_idx(average, kStandardRates)];
    // Camcorders store each field as a packet of its own, so that fields are counted for frames.
    if (inFrame.interlaced_frame && av_cmp_q(rate, kLowestFieldRate) >= 0)
        rate = av_div_q(rate, {2, 1});
    if (!IsPositive(rate))
        rate = IsPositive(average) ? average : kRateOfStills;
    // Millisecond timestamps make 59.94 frames a second into 19001/317, whose frames drift away from the real ones.
    const AVRational standard = kStandardRates[av_find_nearest_q_idx(rate, kStandardRates)];
    if (std::abs(av_q2d(rate) / av_q2d(standard) - 1) < kStandardRateTolerance)
        rate = standard;
    return std::clamp<Ticks>(Rescale(kTicksPerSecond, rate.den, rate.num), 1, 3600 * kTicksPerSecond);
}

// A photo's comes with its frame, a film's with its stream.
Orientation GetOrientation(const AVStream& inStream, const AVFrame& inFrame)
{
    constexpr size_t kMatrixSize = 9 * sizeof(int32_t);
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(&inStream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (const AVFrameSideData* own = av_frame_get_side_data(&inFrame, AV_FRAME_DATA_DISPLAYMATRIX); own && !matrix) {
        matrix = own->data;
        size = own->size;
    }
    return Orientation::FromDisplayMatrix(size >= kMatrixSize ? reinterpret_cast<const int32_t*>(matrix) : nullptr);
}

void DescribeShape(const AVStream& inStream, const AVFrame& inFrame, VideoTrack& outTrack)
{
    outTrack.orientation = GetOrientation(inStream, inFrame);
    outTrack.width = inFrame.width;
    outTrack.height = inFrame.height;
    AVRational aspect =
        IsPositive(inStream.sample_aspect_ratio) ? inStream.sample_aspect_ratio : inFrame.sample_aspect_ratio;
    if (outTrack.orientation.transpose) {
        std::swap(outTrack.width, outTrack.height);
        aspect = av_inv_q(aspect);
    }
    if (IsPositive(aspect)) {
        const int common = std::gcd(aspect.num, aspect.den);
        outTrack.pixelAspectRatio = PixelAspectRatio(aspect.num / common, aspect.den / common);
    }

    // Turning a picture on its side leaves it no fields, and turning it over exchanges them.
    if (inFrame.interlaced_frame && !outTrack.orientation.transpose) {
        const bool upperFirst = (inFrame.top_field_first != 0) != outTrack.orientation.flipVertically;
        outTrack.fieldType = upperFirst ? FieldType::kUpperFirst : FieldType::kLowerFirst;
    }
}

// Every matrix that is BT.601 by another name becomes AVCOL_SPC_SMPTE170M.
AVColorSpace GetMatrix(const AVFrame& inFrame)
{
    switch (inFrame.colorspace) {
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_FCC:
        return AVCOL_SPC_SMPTE170M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return AVCOL_SPC_BT2020_NCL;
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_SMPTE240M:
        return inFrame.colorspace;
    default:
        // Go by the size when the stream does not say: BT.601 for standard definition, BT.709 above it.
        const bool isHighDefinition =
            inFrame.width > kStandardDefinitionWidth || inFrame.height > kStandardDefinitionHeight;
        return isHighDefinition ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    }
}

PixelFormat ChooseNativeFormat(const VideoTrack& inTrack, AVPixelFormat inDecoded)
{
    const bool is420 = inDecoded == AV_PIX_FMT_YUV420P || inDecoded == AV_PIX_FMT_YUVJ420P;
    const bool is709 = inTrack.matrix == AVCOL_SPC_BT709;
    if (!is420 || (!is709 && inTrack.matrix != AVCOL_SPC_SMPTE170M))
        return kPixelFormat_BGRA_4444_8u;

    const bool byField = IsInterlaced(inTrack.fieldType);
    const FormatFamily family = inTrack.parameters->codec_id == AV_CODEC_ID_MPEG2VIDEO
                                    ? (byField ? FormatFamily::kMPEG2Field : FormatFamily::kMPEG2Frame)
                                    : (byField ? FormatFamily::kMPEG4Field : FormatFamily::kMPEG4Frame);
    return PixelFormatFromProperties({formatwords::Planar(family) | (is709 ? formatwords::k709 : 0) |
                                      (inTrack.isFullRange ? 0 : formatwords::kVideoRange)});
}

void DescribeColors(const AVFrame& inFrame, VideoTrack& outTrack)
{
    const auto format = static_cast<AVPixelFormat>(inFrame.format);
    const AVPixFmtDescriptor& descriptor = *av_pix_fmt_desc_get(format);
    outTrack.matrix = GetMatrix(inFrame);
    outTrack.isFullRange =
        inFrame.color_range == AVCOL_RANGE_JPEG || std::string_view(descriptor.name).starts_with("yuvj");
    outTrack.hasAlpha = descriptor.flags & AV_PIX_FMT_FLAG_ALPHA;
    outTrack.nativeFormat = ChooseNativeFormat(outTrack, format);
    outTrack.decodedFrameSize = std::max(1, av_image_get_buffer_size(format, inFrame.width, inFrame.height, 1));
}

} // namespace

void DescribeVideo(const Container& inContainer, const TrackSurvey& inSurvey, VideoTrack& outTrack)
{
    AVStream& stream = *inContainer.GetStreams()[inSurvey.GetStream().index];
    inSurvey.Describe(outTrack);
    outTrack.frameDuration = GuessFrameDuration(*inContainer, stream, *inSurvey.GetFirstFrame());

    // The stamps of an AVI file or a bare stream are FFmpeg's guesses, which depend on where it began to read.
    outTrack.timing = inSurvey.GetTiming();
    if (inContainer->iformat->flags & AVFMT_NOTIMESTAMPS && !inContainer.Is("image2"))
        outTrack.timing = FrameTiming::kCounted;
    else if (inContainer.Is("avi"))
        outTrack.timing = FrameTiming::kDecodeOrder;

    if (outTrack.timing == FrameTiming::kCounted)
        outTrack.firstTimestamp = 0;
    else if (outTrack.timing == FrameTiming::kDecodeOrder)
        outTrack.firstTimestamp = inSurvey.GetFirstDecodeTimestamp();

    DescribeShape(stream, *inSurvey.GetFirstFrame(), outTrack);
    DescribeColors(*inSurvey.GetFirstFrame(), outTrack);
}

} // namespace vantrel
