/*
 * Writes one BGRA frame to disk as PNG or JPEG. PNG goes straight to libpng, while JPEG takes
 * three steps: swscale converts the pixels to planar YUV, FFmpeg's MJPEG encoder makes one packet,
 * and stdio writes that packet out. Both routes accept bottom-up frames by means of a negative
 * stride. Failures leave as exceptions, and the FFmpeg objects sit in owning pointers so that they
 * are freed on the way.
 */
#include "PictureFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}
#include <png.h>

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace nuvexahost {
namespace {

// Fine enough that a frame seen beside its PNG shows no difference.
constexpr int kJPEGQuality = 2;

// Fits FFmpeg's free functions to unique_ptr. They take the address of a pointer and set it to
// null, so the deleter passes the address of its own parameter.
template <auto inFree>
struct FreeThrough {
    template <typename T>
    void operator()(T* inObject) const
    {
        inFree(&inObject);
    }
};
using CodecContext = std::unique_ptr<AVCodecContext, FreeThrough<avcodec_free_context>>;
using Frame = std::unique_ptr<AVFrame, FreeThrough<av_frame_free>>;
using Packet = std::unique_ptr<AVPacket, FreeThrough<av_packet_free>>;
using Scaler = std::unique_ptr<SwsContext, decltype(&sws_freeContext)>;

void WritePNG(const std::string& inPath, const NXClipFrameData& inFrame, const std::string& inPixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(inFrame.width);
    image.height = static_cast<png_uint_32>(inFrame.height);
    image.format = PNG_FORMAT_BGRA;
    // libpng takes the start of the buffer even when the stride is negative, and finds the top row
    // itself. It counts the stride in components, which are one byte each in this format, so
    // rowBytes needs no conversion.
    const png_int_32 stride = inFrame.bottomUp ? -inFrame.rowBytes : inFrame.rowBytes;
    if (!png_image_write_to_file(&image, inPath.c_str(), false, inPixels.data(), stride, nullptr))
        throw std::runtime_error("Cannot write " + inPath + ": " + image.message + ".");
}

// Full-range BT.601 4:4:4, as JPEG files are read.
Frame ConvertForJPEG(const NXClipFrameData& inFrame, const std::string& inPixels)
{
    Frame picture(av_frame_alloc());
    if (!picture)
        throw std::bad_alloc();
    picture->format = AV_PIX_FMT_YUV444P;
    picture->width = inFrame.width;
    picture->height = inFrame.height;
    picture->color_range = AVCOL_RANGE_JPEG;
    const NXPixelAspectRatio aspect = inFrame.pixelAspectRatio;
    // A ratio with a zero on either side says nothing, so the pixels are then taken as square.
    picture->sample_aspect_ratio =
        aspect.numerator > 0 && aspect.denominator > 0
            ? AVRational{static_cast<int>(aspect.numerator), static_cast<int>(aspect.denominator)}
            : AVRational{1, 1};
    const Scaler scaler(sws_getContext(inFrame.width, inFrame.height, AV_PIX_FMT_BGRA, inFrame.width, inFrame.height,
                                       AV_PIX_FMT_YUV444P, SWS_POINT, nullptr, nullptr, nullptr),
                        sws_freeContext);
    // The buffer is laid out from the format and size set above, so those must come first.
    if (av_frame_get_buffer(picture.get(), 0) < 0 || !scaler)
        throw std::bad_alloc();
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
    constexpr int kUnity = 1 << 16;
    // The two ones ask for full range at both ends. Without them luma would be squeezed into 16 to
    // 235 although the frame is marked as full range.
    sws_setColorspaceDetails(scaler.get(), coefficients, 1, coefficients, 1, 0, kUnity, kUnity);

    const auto* top = reinterpret_cast<const uint8_t*>(inPixels.data());
    // swscale, unlike libpng, wants the address of the top row. With 3 rows of 16 bytes stored
    // bottom-up that is offset 32, and a stride of -16 then leads down the picture to offset 0.
    if (inFrame.bottomUp)
        top += static_cast<ptrdiff_t>(inFrame.height - 1) * inFrame.rowBytes;
    const int stride = inFrame.bottomUp ? -inFrame.rowBytes : inFrame.rowBytes;
    sws_scale(scaler.get(), &top, &stride, 0, inFrame.height, picture->data, picture->linesize);
    return picture;
}

// One picture is a whole file.
Packet EncodeJPEG(const AVFrame& inPicture)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    const CodecContext context(codec ? avcodec_alloc_context3(codec) : nullptr);
    Packet packet(av_packet_alloc());
    if (!context || !packet)
        throw std::runtime_error("This FFmpeg cannot write JPEG.");
    context->width = inPicture.width;
    context->height = inPicture.height;
    context->pix_fmt = static_cast<AVPixelFormat>(inPicture.format);
    context->color_range = inPicture.color_range;
    // Which makes a JFIF file.
    context->sample_aspect_ratio = inPicture.sample_aspect_ratio;
    context->time_base = {1, 1};
    // A fixed quantiser replaces the usual aim at a bit rate, and the quality is given in lambda
    // units, hence the factor below.
    context->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    context->global_quality = FF_QP2LAMBDA * kJPEGQuality;

    // The clone refers to the same pixel buffers, and lets the quality be set without touching the
    // caller's const frame.
    Frame picture(av_frame_clone(&inPicture));
    if (!picture)
        throw std::bad_alloc();
    picture->quality = context->global_quality;
    // The null frame marks the end of the stream, so the encoder has to give up the packet even if
    // it would rather wait for more input.
    if (avcodec_open2(context.get(), codec, nullptr) < 0 || avcodec_send_frame(context.get(), picture.get()) < 0 ||
        avcodec_send_frame(context.get(), nullptr) < 0 || avcodec_receive_packet(context.get(), packet.get()) < 0)
        throw std::runtime_error("The frame cannot be encoded as JPEG.");
    return packet;
}

void WriteJPEG(const std::string& inPath, const NXClipFrameData& inFrame, const std::string& inPixels)
{
    const Packet packet = EncodeJPEG(*ConvertForJPEG(inFrame, inPixels));
    // Opened only after the encoding, so a frame that cannot be encoded leaves an existing file as
    // it was.
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(inPath.c_str(), "wb"), std::fclose);
    if (!file)
        throw std::runtime_error("Cannot write " + inPath + ": " + std::strerror(errno) + ".");
    // Flushing here brings out errors such as a full disk, which the deleter's fclose would lose.
    if (std::fwrite(packet->data, 1, static_cast<size_t>(packet->size), file.get()) !=
            static_cast<size_t>(packet->size) ||
        std::fflush(file.get()) != 0) {
        // Kept before the partial file is removed, as the removal may change errno.
        const std::string reason = std::strerror(errno);
        std::error_code ignored;
        std::filesystem::remove(inPath, ignored);
        throw std::runtime_error("Cannot write " + inPath + ": " + reason + ".");
    }
}

} // namespace

PictureFormat ChoosePictureFormat(const std::string& inPath)
{
    // Only the part from the last dot counts, and a name that is nothing but .png has no extension
    // and is refused.
    const std::string extension = std::filesystem::path(inPath).extension();
    if (strcasecmp(extension.c_str(), ".png") == 0)
        return PictureFormat::kPNG;
    if (strcasecmp(extension.c_str(), ".jpg") == 0 || strcasecmp(extension.c_str(), ".jpeg") == 0)
        return PictureFormat::kJPEG;
    throw std::runtime_error("A frame is written as PNG or JPEG, so the name must end in .png, .jpg or .jpeg.");
}

void WritePicture(const std::string& inPath, PictureFormat inFormat, const NXClipFrameData& inFrame,
                  const std::string& inPixels)
{
    if (inFormat == PictureFormat::kPNG)
        WritePNG(inPath, inFrame, inPixels);
    else
        WriteJPEG(inPath, inFrame, inPixels);
}

} // namespace nuvexahost
