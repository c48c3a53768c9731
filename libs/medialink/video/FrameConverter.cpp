/*
 * Fixes the size and pixel format of the output once, at construction, and then fills a block with
 * header and pixels for each picture. A picture is first scaled in the orientation it was decoded
 * in. A planar frame is then turned while its planes are copied, whereas a BGRA frame is turned in
 * a picture of its own before ConvertToBGRA reads it. Scaled and turned pictures are passed on by
 * reference and used up within the same Convert call.
 */
#include "libs/medialink/video/FrameConverter.h"

#include "libs/medialink/LinkError.h"
#include "libs/medialink/video/ColorConversion.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>

namespace vantrel {
namespace {

using namespace tovikmediatypes;

bool IsBGRA(PixelFormat inFormat)
{
    const PixelFormatProperties properties = inFormat.properties;
    // The flags alone do not decide: the format must also come out the same when it is rebuilt
    // from its properties.
    return properties.IsPacked() && !properties.IsYCbCr() && !properties.HasAlternateOrder() &&
           PixelFormatFromProperties(properties) == inFormat;
}

PixelFormat ChooseFormat(const VideoTrack& inTrack, const VideoRenderOptions& inOptions, int inWidth)
{
    // A planar frame one pixel wide has no room for chroma.
    const bool canBeNative = inWidth > 1;
    // The order of the list is the order of preference. At a width of one pixel, native and any
    // are passed over and the search goes on, with 8-bit BGRA as the last resort.
    for (const PixelFormat format : inOptions.GetPixelFormats()) {
        if (IsBGRA(format))
            return format;
        if (canBeNative && (format == inTrack.nativeFormat || format.name == kPixelFormatName_Any))
            return inTrack.nativeFormat;
    }
    return kPixelFormat_BGRA_4444_8u;
}

VideoFrameHeader MakeHeader(const VideoTrack& inTrack, const VideoRenderOptions& inOptions)
{
    // A wanted size of zero means none was given, and only then does the downsample factor count:
    // 1920 by a factor of 4 gives 480. Neither a zero factor nor a tiny track can bring a side
    // below one pixel.
    const auto side = [](int inWanted, int inOwn, int inFactor) {
        return inWanted != 0 ? inWanted : std::max(1, inOwn / std::max(1, inFactor));
    };
    VideoFrameLayout layout;
    layout.width = side(inOptions.GetBounds().width, inTrack.width, inOptions.GetDownsampleFactor().x);
    layout.height = side(inOptions.GetBounds().height, inTrack.height, inOptions.GetDownsampleFactor().y);
    layout.pixelFormat = ChooseFormat(inTrack, inOptions, layout.width);
    layout.pixelAspectRatio = inTrack.pixelAspectRatio;
    // A change of height blends the fields.
    if (IsInterlaced(inOptions.GetFieldType()) && layout.height == inTrack.height)
        layout.fieldType = inTrack.fieldType;

    // Checked while the converter is being constructed, so none exists with a size that Convert
    // could not fill.
    const std::optional<VideoFrameHeader> header = MakeVideoFrameHeader(layout);
    if (!header || av_image_check_size(layout.width, layout.height, 0, nullptr) < 0)
        throw LinkError("No frame can have the size that was asked for.");
    return *header;
}

PlaneView GetPlane(const AVFrame& inPicture, int inPlane)
{
    return {inPicture.data[inPlane], inPicture.linesize[inPlane]};
}

} // namespace

FrameConverter::FrameConverter(const VideoTrack& inTrack, const VideoRenderOptions& inOptions)
    : mTrack(inTrack), mHeader(MakeHeader(inTrack, inOptions)),
      mScaler(inOptions.GetRenderQuality() >= RenderQuality::kHigh, inTrack.isFullRange)
{}

void FrameConverter::Convert(const AVFrame& inPicture, void* outBlock)
{
    VideoFrameHeader& frame = WriteVideoFrameHeader(outBlock, mHeader);
    const auto decoded = static_cast<AVPixelFormat>(inPicture.format);
    if (frame.pixelFormat.properties.IsPlanar()) {
        // YUVJ420P has the planes of YUV420P and is marked as full range, so it is kept as it is.
        WritePlanes(ScaleForTurning(inPicture, decoded == AV_PIX_FMT_YUVJ420P ? decoded : AV_PIX_FMT_YUV420P), frame);
    } else {
        const AVFrame& scaled = ScaleForTurning(inPicture, GetConvertibleFormat(decoded, mTrack.orientation.transpose));
        // Goes by the track's fields and not by those asked for, because it describes how the
        // chroma was sampled. A track of 1080 rows scaled to 540 is read as progressive.
        const bool isByField = IsInterlaced(mTrack.fieldType) && mHeader.height == mTrack.height;
        ConvertToBGRA(TurnUpright(scaled), mTrack.matrix, mTrack.isFullRange, isByField, frame);
    }
}

const AVFrame& FrameConverter::ScaleForTurning(const AVFrame& inPicture, AVPixelFormat inFormat)
{
    // The header has the upright size, and turning comes later, so a transposed track swaps the
    // sides here: a frame of 1080 by 1920 is scaled to 1920 by 1080.
    return mTrack.orientation.transpose ? mScaler.Scale(inPicture, inFormat, mHeader.height, mHeader.width)
                                        : mScaler.Scale(inPicture, inFormat, mHeader.width, mHeader.height);
}

// Returns the input itself when there is nothing to turn, otherwise mUpright, which the next call
// overwrites.
const AVFrame& FrameConverter::TurnUpright(const AVFrame& inPicture)
{
    if (mTrack.orientation == Orientation())
        return inPicture;

    const auto format = static_cast<AVPixelFormat>(inPicture.format);
    const AVPixFmtDescriptor& layout = *av_pix_fmt_desc_get(format);
    EnsurePicture(mUpright, format, mHeader.width, mHeader.height);
    for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
        // Planes 1 and 2 are chroma; plane 3 is alpha, at full size. Packed BGRA has plane 0
        // alone, where a step of 4 or 8 bytes moves whole pixels.
        const bool isChroma = plane == 1 || plane == 2;
        CopyPlane(GetPlane(inPicture, plane), GetPlane(*mUpright, plane),
                  AV_CEIL_RSHIFT(mHeader.width, isChroma ? layout.log2_chroma_w : 0),
                  AV_CEIL_RSHIFT(mHeader.height, isChroma ? layout.log2_chroma_h : 0), layout.comp[plane].step,
                  mTrack.orientation);
    }
    return *mUpright;
}

void FrameConverter::WritePlanes(const AVFrame& inPicture, VideoFrameHeader& ioFrame)
{
    const YUV420Layout layout = ComputeYUV420Layout(ioFrame.width, ioFrame.height);
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma is halved both ways and rounded up, so 1081 rows of luma go with 541 of chroma.
        const int shift = plane == 0 ? 0 : 1;
        const auto pitch = static_cast<int>(layout.pitches[plane]);
        // The layout has no room for the last half of a chroma sample at a few odd widths.
        CopyPlane(GetPlane(inPicture, plane), {ioFrame.GetPixels() + layout.offsets[plane], pitch},
                  std::min(AV_CEIL_RSHIFT(ioFrame.width, shift), pitch), AV_CEIL_RSHIFT(ioFrame.height, shift), 1,
                  mTrack.orientation);
    }
}

} // namespace vantrel
