/*
 * Takes a block of header and pixels and fills an encoder picture by the shortest route its format
 * and size allow. Inspect checks the header and yields a Picture that borrows the block's pixels;
 * Convert then either copies them directly or passes them through NarrowTo8Bits and ScaleToBGRA as
 * needed, each stage handing on another borrowed Picture. The last two write into buffers that the
 * converter keeps, so a result lasts only until the next frame, and one converter serves one
 * thread at a time.
 */
#include "apps/encoder/FrameConverter.h"

#include "apps/encoder/BGRAToYUV420.h"
#include "apps/encoder/JobFailure.h"
#include "libs/mediatypes/VideoFrameHeader.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <cstring>

namespace zorb {

using namespace tovikmediatypes;
using namespace vantrel::ffmpeg;

namespace {

constexpr int kChannels = 4;
constexpr int kUnitGain = 1 << 16; // The scaler's neutral contrast and saturation.

[[noreturn]] void RefuseFrame()
{
    throw JobFailure(JobState::kSourceFailed, "A frame is damaged, or in a format that cannot be exported.");
}

// The order of the tests matters: planar and 4:2:2 formats are picked out first, so any YCbCr
// format left at the third test is one with no scaler layout here, and is refused together with
// linear light.
AVPixelFormat GetScalerFormat(PixelFormatProperties inProperties)
{
    if (inProperties.IsPlanar())
        return AV_PIX_FMT_YUV420P;
    if (inProperties.Chroma() == ChromaSampling::k422)
        return inProperties.HasAlternateOrder() ? AV_PIX_FMT_YUYV422 : AV_PIX_FMT_UYVY422;
    if (inProperties.IsYCbCr() || inProperties.IsLinear())
        RefuseFrame();
    return inProperties.HasAlternateOrder() ? AV_PIX_FMT_ARGB : AV_PIX_FMT_BGRA;
}

template <typename Channel>
void NarrowRow(const uint8_t* inRow, float inWhite, std::span<uint8_t> outRow)
{
    for (size_t i = 0; i < outRow.size(); ++i) {
        Channel value;
        std::memcpy(&value, inRow + i * sizeof value, sizeof value);
        // Zero, negative values and NaN all fail the comparison and become 0, and values above
        // white are capped at 255. Halfway, 16384 of 32768 gives 0.5 * 255 + 0.5 = 128.
        outRow[i] = value > 0 ? static_cast<uint8_t>(std::min(value / inWhite, 1.0f) * 255 + 0.5f) : 0;
    }
}

} // namespace

// All four conditions must hold, because VideoTrack labels its YUV stream as BT.709 in video range
// and a plain copy converts nothing. VideoTrack also uses this to choose the formats it asks the
// engine for.
bool IsBT709Planar(PixelFormat inFormat)
{
    const PixelFormatProperties properties = inFormat.properties;
    return properties.IsPlanar() && properties.Matrix() == ColorMatrix::kBT709 && properties.IsVideoRange() &&
           !properties.HasFieldChroma();
}

Frame MakePicture(AVPixelFormat inFormat, int inWidth, int inHeight)
{
    Frame frame(Allocated(av_frame_alloc()));
    frame->format = inFormat;
    frame->width = inWidth;
    frame->height = inHeight;
    // Alignment 0 lets FFmpeg choose the row alignment, so a row can be longer than its pixels and
    // code that walks the picture has to step by linesize.
    Check(av_frame_get_buffer(frame.get(), 0), "A picture cannot be allocated");
    return frame;
}

void FrameConverter::Convert(std::span<const uint8_t> inBlock, AVFrame& outFrame)
{
    Picture picture = Inspect(inBlock);
    const bool wantsYUV = outFrame.format == AV_PIX_FMT_YUV420P;
    // An output padded to even sides does not fit either: a 1919-pixel picture in a 1920-pixel
    // frame goes through ScaleToBGRA, which adds the missing column.
    const bool fits =
        picture.width == mWidth && picture.height == mHeight && outFrame.width == mWidth && outFrame.height == mHeight;

    if (!(fits && wantsYUV && IsBT709Planar(picture.format))) {
        // Taken from the source format before any narrowing, so that an unsupported format is
        // refused before its pixels are touched.
        const AVPixelFormat layout = GetScalerFormat(picture.format.properties);
        if (picture.format.properties.Depth() != ChannelDepth::k8u)
            picture = NarrowTo8Bits(picture);
        if (!fits || layout != AV_PIX_FMT_BGRA)
            picture = ScaleToBGRA(picture, outFrame.width, outFrame.height);
        if (wantsYUV)
            return ConvertBGRAToYUV420(picture.planes[0], picture.pitches[0], outFrame);
    }
    // Two cases arrive here: a planar source for a YUV420P frame, or 8-bit BGRA for a frame of
    // four-byte pixels. In both, source and output share one layout, which the copy relies on.
    av_image_copy(outFrame.data, outFrame.linesize, picture.planes, picture.pitches, AVPixelFormat(outFrame.format),
                  outFrame.width, outFrame.height);
}

FrameConverter::Picture FrameConverter::Inspect(std::span<const uint8_t> inBlock)
{
    VideoFrameHeader header;
    if (inBlock.size() < sizeof header)
        RefuseFrame();
    // Copied out because the block need not be aligned for the header; the checks and all later
    // uses then read the same values.
    std::memcpy(&header, inBlock.data(), sizeof header);
    if (!header.FitsBlock(inBlock.size()) || header.GetPixelDataSize() == 0 || header.width <= 0 || header.height <= 0)
        RefuseFrame();

    Picture picture{header.pixelFormat, header.width, header.height, {}, {}};
    const uint8_t* pixels = inBlock.data() + header.GetPixelOffset();
    if (header.pixelFormat.properties.IsPlanar()) {
        const YUV420Layout layout = ComputeYUV420Layout(header.width, header.height);
        for (size_t plane = 0; plane < layout.offsets.size(); ++plane) {
            picture.planes[plane] = pixels + layout.offsets[plane];
            picture.pitches[plane] = static_cast<int>(layout.pitches[plane]);
        }
    } else if (header.pixelFormat.properties.IsBottomRowFirst()) {
        // Starting at the last stored row with a negative pitch turns the picture over without
        // copying. With 3 rows of 8 bytes, the start is offset 16 and the pitch -8, so the rows
        // are read at 16, 8 and 0.
        picture.planes[0] = pixels + size_t{header.rowBytes} * (header.height - 1);
        picture.pitches[0] = -static_cast<int>(header.rowBytes);
    } else {
        picture.planes[0] = pixels;
        picture.pitches[0] = static_cast<int>(header.rowBytes);
    }
    return picture;
}

FrameConverter::Picture FrameConverter::NarrowTo8Bits(const Picture& inPicture)
{
    constexpr float kWhite15u = 32768;
    const int pitch = inPicture.width * kChannels;
    // The rows are packed without gaps, and the spare bytes at the end leave room for vector code
    // that reads past the last pixel. Resizing can move the buffer, which ends the life of an
    // earlier result.
    mNarrowed.resize(size_t(pitch) * inPicture.height + AV_INPUT_BUFFER_PADDING_SIZE);
    for (ptrdiff_t y = 0; y < inPicture.height; ++y) {
        const uint8_t* from = inPicture.planes[0] + y * inPicture.pitches[0];
        const std::span<uint8_t> to = std::span(mNarrowed).subspan(y * pitch, pitch);
        if (inPicture.format.properties.Depth() == ChannelDepth::k15u)
            NarrowRow<uint16_t>(from, kWhite15u, to);
        else
            NarrowRow<float>(from, 1, to);
    }
    return {kPixelFormat_BGRA_4444_8u, inPicture.width, inPicture.height, {mNarrowed.data()}, {pitch}};
}

FrameConverter::Picture FrameConverter::ScaleToBGRA(const Picture& inPicture, int inPaddedWidth, int inPaddedHeight)
{
    const PixelFormatProperties properties = inPicture.format.properties;
    // The cached call either returns the context it was given or frees it and makes another for
    // the new parameters. Ownership is therefore released to it first and the result taken back.
    mScaler.reset(sws_getCachedContext(mScaler.release(), inPicture.width, inPicture.height,
                                       GetScalerFormat(properties), mWidth, mHeight, AV_PIX_FMT_BGRA,
                                       SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP,
                                       nullptr, nullptr, nullptr));
    if (!mScaler)
        RefuseFrame();
    if (properties.IsYCbCr()) {
        const int* matrix =
            sws_getCoefficients(properties.Matrix() == ColorMatrix::kBT709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
        // The source range follows the format, while the output is set to full range, as BGRA
        // needs.
        sws_setColorspaceDetails(mScaler.get(), matrix, !properties.IsVideoRange(), matrix, true, 0, kUnitGain,
                                 kUnitGain);
    }
    // Allocated once and kept, so each call must ask for the same padded size as the first.
    if (!mScaled)
        mScaled = MakePicture(AV_PIX_FMT_BGRA, inPaddedWidth, inPaddedHeight);
    Check(sws_scale(mScaler.get(), inPicture.planes, inPicture.pitches, 0, inPicture.height, mScaled->data,
                    mScaled->linesize),
          "A frame cannot be scaled");

    const auto pixel = [&](ptrdiff_t inX, ptrdiff_t inY) {
        return mScaled->data[0] + inY * mScaled->linesize[0] + inX * kChannels;
    };
    // Only one column and one row are ever filled, so the padded size may exceed the picture by at
    // most one each way. The column goes first: the row copy spans the padded width and so fills
    // the corner too.
    for (int y = 0; y < mHeight && inPaddedWidth > mWidth; ++y)
        std::memcpy(pixel(mWidth, y), pixel(mWidth - 1, y), kChannels);
    if (inPaddedHeight > mHeight)
        std::memcpy(pixel(0, mHeight), pixel(0, mHeight - 1), size_t(inPaddedWidth) * kChannels);
    return {kPixelFormat_BGRA_4444_8u, inPaddedWidth, inPaddedHeight, {mScaled->data[0]}, {mScaled->linesize[0]}};
}

} // namespace zorb
