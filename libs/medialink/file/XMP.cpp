/*
 * Finds a file's XMP packet and returns its text up to the first zero byte. ReadXMP leaves the
 * search to FindPacket, which tries the metadata that FFmpeg has gathered and reads the file
 * itself only when neither tag is there, walking RIFF chunks or JPEG segments. Both walks read
 * through ReadBytes, where a failed or oversized read gives an empty string, the same as nothing
 * found.
 */
#include "libs/medialink/file/XMP.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <charconv>

namespace vantrel {
namespace {

using namespace std::string_view_literals;

// A chunk can state a size of almost 4 GiB, so this caps what one read allocates.
constexpr int64_t kMaxPacketSize = 16 << 20;
// Bounds the walk through a damaged file.
constexpr int kMaxChunks = 4096;

// Empty unless all the bytes are there.
std::string ReadBytes(const LocalFile& inFile, int64_t inOffset, int64_t inCount)
{
    if (inCount <= 0 || inCount > kMaxPacketSize)
        return {};
    std::string bytes(inCount, '\0');
    return inFile.Read(inOffset, std::as_writable_bytes(std::span(bytes))) == inCount ? bytes : std::string();
}

// FFmpeg writes each byte of a private ID3 frame that is not printable as \xNN.
std::string UnescapeID3(std::string_view inText)
{
    constexpr std::string_view kEscape = "\\x";
    constexpr size_t kEscapedLength = kEscape.size() + 2;
    std::string bytes;
    while (!inText.empty()) {
        auto byte = static_cast<uint8_t>(inText.front());
        // An escape takes four characters: \x0A becomes the single byte 10. One cut short by the
        // end of the text is copied as it stands.
        const bool isEscaped = inText.starts_with(kEscape) && inText.size() >= kEscapedLength;
        if (isEscaped)
            std::from_chars(inText.data() + kEscape.size(), inText.data() + kEscapedLength, byte, 16);
        bytes.push_back(static_cast<char>(byte));
        inText.remove_prefix(isEscaped ? kEscapedLength : 1);
    }
    return bytes;
}

// A chunk is a name, a little-endian size and that many bytes, padded to an even count.
std::string ReadFromRIFF(const LocalFile& inFile)
{
    constexpr std::string_view kChunkName = "_PMX";
    constexpr int64_t kChunkHeaderSize = 8;
    constexpr int64_t kFileHeaderSize = 12;
    int64_t offset = kFileHeaderSize;
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        const std::string header = ReadBytes(inFile, offset, kChunkHeaderSize);
        if (header.empty())
            break;
        const int64_t size = AV_RL32(header.data() + kChunkName.size());
        if (header.starts_with(kChunkName))
            return ReadBytes(inFile, offset + kChunkHeaderSize, size);
        // The size leaves out header and padding: a chunk of 5 bytes moves the walk on by 8 + 5 +
        // 1 = 14.
        offset += kChunkHeaderSize + size + size % 2;
    }
    return {};
}

// A segment is a marker and a big-endian size that counts itself. The packet's starts with a name that ends in a zero.
std::string ReadFromJPEG(const LocalFile& inFile)
{
    constexpr std::string_view kApplicationOne = "\xFF\xE1";
    constexpr std::string_view kStartOfScan = "\xFF\xDA";
    // The sv suffix keeps the closing zero in the view, so it is compared too.
    constexpr std::string_view kNameEnd = "/xap/1.0/\0"sv;
    constexpr int64_t kMarkerSize = 2;
    constexpr int64_t kSegmentHeaderSize = 4;
    int64_t offset = kMarkerSize;
    for (int segment = 0; segment < kMaxChunks; ++segment) {
        const std::string header = ReadBytes(inFile, offset, kSegmentHeaderSize);
        // Compressed picture data follows the start of scan, with no sizes to walk by.
        if (!header.starts_with('\xFF') || header.starts_with(kStartOfScan))
            break;
        // The size leaves out the marker: a segment at offset 2 with size 16 ends at 20, and its
        // body has 14 bytes.
        const int64_t end = offset + kMarkerSize + AV_RB16(header.data() + kMarkerSize);
        if (header.starts_with(kApplicationOne)) {
            const std::string body = ReadBytes(inFile, offset + kSegmentHeaderSize, end - offset - kSegmentHeaderSize);
            // Without a zero, npos + 1 wraps to 0, so the empty name fails the match and the walk
            // goes on.
            const size_t nameLength = body.find('\0') + 1;
            if (std::string_view(body).substr(0, nameLength).ends_with(kNameEnd))
                return body.substr(nameLength);
        }
        offset = end;
    }
    return {};
}

std::string FindPacket(const Container& inContainer, const LocalFile& inFile)
{
    if (const AVDictionaryEntry* tag = av_dict_get(inContainer->metadata, "xmp", nullptr, 0))
        return tag->value;
    if (const AVDictionaryEntry* tag = av_dict_get(inContainer->metadata, "id3v2_priv.XMP", nullptr, 0))
        return UnescapeID3(tag->value);
    if (inContainer.Is("wav") || inContainer.Is("avi"))
        return ReadFromRIFF(inFile);
    if (inContainer.Is("jpeg_pipe") || inContainer.Is("image2"))
        return ReadFromJPEG(inFile);
    return {};
}

} // namespace

std::string ReadXMP(const Container& inContainer, const LocalFile& inFile)
{
    // Where there is no zero, find gives npos and the whole packet is kept.
    const std::string packet = FindPacket(inContainer, inFile);
    return packet.substr(0, packet.find('\0'));
}

} // namespace vantrel
