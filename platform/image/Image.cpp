/*
 * Decodes a still picture with FFmpeg and converts it to 32-bit BGRA. The file is read whole into
 * a packet, its first bytes select the decoder, and the resulting frame goes through the converter
 * into tightly packed rows. Each step passes on an owning handle or null, and a null ends the
 * chain with an empty result. The handles free the FFmpeg objects on every way out.
 */
#include "platform/image/Image.h"

#include "libs/core/CHandle.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <fstream>
#include <limits>
#include <string_view>

namespace platform {
namespace {

using namespace std::string_view_literals;

using Packet = tovikcore::CHandle<AVPacket, av_packet_free>;
using Frame = tovikcore::CHandle<AVFrame, av_frame_free>;
using Decoder = tovikcore::CHandle<AVCodecContext, avcodec_free_context>;
using Converter = tovikcore::CHandle<SwsContext, sws_freeContext>;

struct Signature {
    std::string_view firstBytes;
    AVCodecID codec;
};

// "RIFF" also starts files of other kinds, so for those the decoder has the last word.
constexpr Signature kSignatures[] = {
    {"\xFF\xD8\xFF"sv, AV_CODEC_ID_MJPEG}, {"\x89PNG"sv, AV_CODEC_ID_PNG}, {"II*\0"sv, AV_CODEC_ID_TIFF},
    {"MM\0*"sv, AV_CODEC_ID_TIFF},         {"BM"sv, AV_CODEC_ID_BMP},      {"GIF8"sv, AV_CODEC_ID_GIF},
    {"RIFF"sv, AV_CODEC_ID_WEBP},
};

Packet ReadWholeFile(const std::filesystem::path& inPath)
{
    // Only regular files have a size, which keeps pipes and devices from blocking the caller.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(inPath, error);
    Packet packet(av_packet_alloc());
    // Packet sizes are int, so the limit is checked before the cast. av_new_packet also adds the
    // zeroed padding that FFmpeg's decoders may read beyond the data.
    if (error || size > std::numeric_limits<int>::max() || !packet ||
        av_new_packet(packet.get(), static_cast<int>(size)) < 0) {
        return nullptr;
    }
    std::ifstream file(inPath, std::ios::binary);
    // The read fails if the file has shrunk since its size was taken. An empty file gets through,
    // but then matches no signature.
    return file.read(reinterpret_cast<char*>(packet->data), packet->size) ? std::move(packet) : nullptr;
}

const AVCodec* FindCodec(const AVPacket& inFile)
{
    const std::string_view bytes(reinterpret_cast<const char*>(inFile.data), static_cast<std::size_t>(inFile.size));
    for (const Signature& signature : kSignatures) {
        if (bytes.starts_with(signature.firstBytes)) {
            return avcodec_find_decoder(signature.codec);
        }
    }
    return nullptr;
}

Frame Decode(const AVPacket& inFile)
{
    const AVCodec* codec = FindCodec(inFile);
    // Without a codec, avcodec_alloc_context3 would still make a context, so the call is skipped
    // to leave the decoder null.
    const Decoder decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    Frame frame(av_frame_alloc());
    if (!decoder || !frame) {
        return nullptr;
    }
    // A damaged file is reported to the caller, not on the host's standard error.
    decoder->log_level_offset = AV_LOG_TRACE;
    // The whole file goes in as one packet. The null packet then announces the end, which makes a
    // decoder hand over a frame it is holding back. One frame is taken, so an animated GIF gives
    // its first picture.
    const bool decoded =
        avcodec_open2(decoder.get(), codec, nullptr) >= 0 && avcodec_send_packet(decoder.get(), &inFile) >= 0 &&
        avcodec_send_packet(decoder.get(), nullptr) >= 0 && avcodec_receive_frame(decoder.get(), frame.get()) >= 0;
    return decoded ? std::move(frame) : nullptr;
}

// The converter wants the range given apart from the layout, and complains about these formats.
AVPixelFormat WithoutRange(AVPixelFormat inFormat)
{
    // Each pair has the same planes and subsampling. The full range that the J implies is handed
    // to the converter separately, in ConvertToBGRA.
    switch (inFormat) {
    case AV_PIX_FMT_YUVJ411P:
        return AV_PIX_FMT_YUV411P;
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    default:
        return inFormat;
    }
}

std::optional<Image> ConvertToBGRA(const AVFrame& inFrame)
{
    const int width = inFrame.width;
    const int height = inFrame.height;
    const Converter converter(sws_getContext(
        width, height, WithoutRange(static_cast<AVPixelFormat>(inFrame.format)), width, height, AV_PIX_FMT_BGRA,
        SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr));
    // Has no pixel buffer yet; sws_scale_frame allocates one to suit itself.
    const Frame bgra(av_frame_alloc());
    if (!converter || !bgra) {
        return std::nullopt;
    }

    // Contrast and saturation are in 16.16 fixed point, so this stands for 1.0.
    constexpr int kUnchanged = 1 << 16;
    const int* matrix = sws_getCoefficients(SWS_CS_ITU601);
    // A frame that does not state its range counts as full range.
    const bool fullRange = inFrame.color_range != AVCOL_RANGE_MPEG;
    sws_setColorspaceDetails(converter.get(), matrix, fullRange, matrix, true, 0, kUnchanged, kUnchanged);

    // The converter's vector code writes past the end of a row, so it gets a padded frame of its own.
    if (sws_scale_frame(converter.get(), bgra.get(), &inFrame) < 0) {
        return std::nullopt;
    }
    Image image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    const int rowBytes = width * static_cast<int>(sizeof(std::uint32_t));
    // Copies row by row, because the frame's rows may be longer than the picture's. A picture 5
    // pixels wide takes 20 bytes from each row and leaves the padding behind.
    av_image_copy_plane(reinterpret_cast<std::uint8_t*>(image.pixels.data()), rowBytes, bgra->data[0],
                        bgra->linesize[0], rowBytes, height);
    return image;
}

} // namespace

std::optional<Image> DecodeImage(const std::filesystem::path& inPath)
{
    const Packet file = ReadWholeFile(inPath);
    const Frame frame = file ? Decode(*file) : nullptr;
    return frame ? ConvertToBGRA(*frame) : std::nullopt;
}

} // namespace platform
