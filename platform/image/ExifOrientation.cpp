/*
 * Finds the orientation of a JPEG file by scanning for its first APP1 segment, checking the
 * identifier at the start and walking the first directory of the TIFF structure behind it.
 * TiffReader hides the byte order and checks the bounds of each number it reads. A failure at any
 * step gives 0, the same answer as for a file without an orientation.
 */
#include "platform/image/ExifOrientation.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace platform {
namespace {

using namespace std::string_view_literals;

constexpr int kMarkerPrefix = 0xFF;
constexpr int kApp1Marker = 0xE1;
constexpr int kSegmentLengthSize = 2;
// The sv suffix keeps the zeros inside the literal, so this one is 6 characters long. A plain C
// string would end at the first zero.
constexpr std::string_view kExifIdentifier = "Exif\0\0"sv;
constexpr std::string_view kLittleEndianHeader = "II*\0"sv;
constexpr std::string_view kBigEndianHeader = "MM\0*"sv;
constexpr std::size_t kEntryCountSize = 2;
// An entry is a 2-byte tag, a 2-byte type, a 4-byte count and a 4-byte value, which puts the value
// at offset 8.
constexpr std::size_t kEntrySize = 12;
constexpr std::size_t kEntryValueOffset = 8;
constexpr std::uint32_t kOrientationTag = 274;

// The body of the first APP1 segment; empty when there is none or it is cut off.
std::string ReadFirstApp1Segment(std::streambuf& ioFile)
{
    for (int byte = ioFile.sbumpc(); byte != std::char_traits<char>::eof(); byte = ioFile.sbumpc()) {
        if (byte == kMarkerPrefix && ioFile.sbumpc() == kApp1Marker) {
            const int high = ioFile.sbumpc();
            // The stored length counts its own two bytes: 1 and 2 make 258, which leaves a body of
            // 256. At the end of the file the reads give -1, the size turns negative, and the
            // comparison below fails.
            const int size = high * 256 + ioFile.sbumpc() - kSegmentLengthSize;
            std::string body(static_cast<std::size_t>(std::max(size, 0)), '\0');
            return ioFile.sgetn(body.data(), std::ssize(body)) == size ? body : std::string();
        }
    }
    return {};
}

// Reads the numbers of a TIFF structure in its byte order. Whatever lies outside it reads as 0.
class TiffReader {
public:
    explicit TiffReader(std::string_view inBytes) : mBytes(inBytes), mBigEndian(inBytes.starts_with(kBigEndianHeader))
    {}

    bool IsValid() const { return mBigEndian || mBytes.starts_with(kLittleEndianHeader); }
    bool Holds(std::size_t inOffset, std::size_t inSize) const { return inOffset + inSize <= mBytes.size(); }
    std::uint32_t ReadShort(std::size_t inOffset) const { return Read(inOffset, sizeof(std::uint16_t)); }
    std::uint32_t ReadLong(std::size_t inOffset) const { return Read(inOffset, sizeof(std::uint32_t)); }

private:
    std::uint32_t Read(std::size_t inOffset, std::size_t inSize) const
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < inSize && Holds(inOffset, inSize); ++i) {
            // Takes the most significant byte first. The bytes 01 12 in a big-endian file and 12
            // 01 in a little-endian one both give 0x0112, which is 274.
            value = value << 8 | static_cast<std::uint8_t>(mBytes[inOffset + (mBigEndian ? i : inSize - 1 - i)]);
        }
        return value;
    }

    std::string_view mBytes;
    bool mBigEndian;
};

int FindOrientation(const TiffReader& inTiff)
{
    // The offset of the first directory follows the 4-byte header, which has the same length in
    // both byte orders.
    const std::size_t directory = inTiff.ReadLong(kBigEndianHeader.size());
    std::size_t entry = directory + kEntryCountSize;
    // The entry count comes from the file, so the loop also stops where the data ends.
    for (auto left = inTiff.ReadShort(directory); left > 0 && inTiff.Holds(entry, kEntrySize);
         --left, entry += kEntrySize) {
        if (inTiff.ReadShort(entry) == kOrientationTag) {
            // A short value sits in the first two bytes of its 4-byte field in either byte order.
            // Values from 9 to 255 are passed on as they are, so callers have to check the range.
            const std::uint32_t value = inTiff.ReadShort(entry + kEntryValueOffset);
            return value <= UINT8_MAX ? static_cast<int>(value) : 0;
        }
    }
    return 0;
}

} // namespace

int ReadExifOrientation(const std::filesystem::path& inPath)
{
    std::error_code error;
    std::filebuf file;
    if (!std::filesystem::is_regular_file(inPath, error) || !file.open(inPath, std::ios::in | std::ios::binary)) {
        return 0;
    }
    const std::string segment = ReadFirstApp1Segment(file);
    if (!segment.starts_with(kExifIdentifier)) {
        return 0;
    }
    // Offsets in the structure count from its own header, so the identifier is cut off first. The
    // reader only borrows the bytes, and segment has to outlive it.
    const TiffReader tiff(std::string_view(segment).substr(kExifIdentifier.size()));
    return tiff.IsValid() ? FindOrientation(tiff) : 0;
}

} // namespace platform
