#include "libs/medialink/file/WriterEnd.h"

extern "C" {
#include <libavutil/crc.h>
#include <libavutil/intfloat.h>
#include <libavutil/intreadwrite.h>
}

#include <bit>
#include <set>
#include <string_view>
#include <vector>

namespace vantrel {
namespace {

using namespace std::string_view_literals;

using Bytes = std::vector<uint8_t>;

// Matroska: what the file starts with, and the element that holds all the rest.
constexpr uint32_t kEBMLHeader = 0x1A45DFA3;
constexpr uint32_t kSegment = 0x18538067;
constexpr int64_t kMatroskaHeadBytes = 4096;
constexpr int kMaxElementsBeforeSegment = 8;

// Ogg: pages hold at most this much, and the streams' last pages come together at the end.
constexpr int64_t kOggTailBytes = 256 << 10;
constexpr size_t kOggPageHeader = 27;
constexpr uint8_t kEndOfStream = 0x04;

// FLV: the file's header, the size of the tag before the first (none), and the first tag's own header.
constexpr int64_t kFLVHeadBytes = 9 + 4 + 11;
constexpr uint8_t kScriptTag = 18;
constexpr int64_t kMaxMetadataBytes = 1 << 20;

constexpr std::string_view kProgramEndCode = "\0\0\1\xB9"sv;

// Only where all of them are there.
Bytes ReadExactly(const LocalFile& inFile, int64_t inOffset, int64_t inCount)
{
    Bytes bytes(static_cast<size_t>(std::max<int64_t>(inCount, 0)));
    if (inOffset < 0 || inFile.Read(inOffset, std::as_writable_bytes(std::span(bytes))) != std::ssize(bytes))
        bytes.clear();
    return bytes;
}

// A number of 1 to inMaxLength bytes, the count of which the first byte's leading zeros give. An element's ID keeps
// that marker; a size does not, and is unknown where all of its other bits are set.
struct VarInt {
    uint64_t value = 0;
    bool isUnknown = false;
};

std::optional<VarInt> ReadVarInt(const Bytes& inBytes, size_t& ioAt, int inMaxLength, bool inKeepsMarker)
{
    if (ioAt >= inBytes.size() || inBytes[ioAt] == 0)
        return std::nullopt;
    const int length = std::countl_zero(inBytes[ioAt]) + 1;
    if (length > inMaxLength || ioAt + length > inBytes.size())
        return std::nullopt;
    const uint64_t valueBits = (uint64_t{1} << (7 * length)) - 1;
    VarInt number;
    for (int index = 0; index < length; ++index)
        number.value = number.value << 8 | inBytes[ioAt + index];
    ioAt += length;
    if (!inKeepsMarker)
        number.value &= valueBits;
    number.isUnknown = !inKeepsMarker && number.value == valueBits;
    return number;
}

// A writer that cannot go back writes the segment's size as unknown, and so does one that has not finished yet.
bool ProvesMatroskaEnd(const LocalFile& inFile)
{
    const Bytes head = ReadExactly(inFile, 0, std::min(inFile.GetSize(), kMatroskaHeadBytes));
    size_t at = 0;
    for (int element = 0; element < kMaxElementsBeforeSegment; ++element) {
        const std::optional<VarInt> id = ReadVarInt(head, at, 4, true);
        const std::optional<VarInt> size = ReadVarInt(head, at, 8, false);
        if (!id || !size || size->isUnknown || (element == 0 && id->value != kEBMLHeader))
            return false;
        if (id->value == kSegment)
            return at + size->value == static_cast<uint64_t>(inFile.GetSize());
        at += size->value;
    }
    return false;
}

// The length of the page that starts there, where all of it is there and its checksum is right.
std::optional<size_t> MeasureOggPage(const Bytes& inBytes, size_t inAt)
{
    const uint8_t* page = inBytes.data() + inAt;
    const size_t available = inBytes.size() - inAt;
    if (available < kOggPageHeader || std::string_view(reinterpret_cast<const char*>(page), 4) != "OggS" ||
        page[4] != 0)
        return std::nullopt;
    const size_t header = kOggPageHeader + page[26];
    if (available < header)
        return std::nullopt;
    size_t length = header;
    for (size_t segment = kOggPageHeader; segment < header; ++segment)
        length += page[segment];
    if (available < length)
        return std::nullopt;

    // Taken with the checksum's own bytes as zeros. FFmpeg keeps this checksum with its bytes in the other order.
    constexpr uint8_t kZeros[4] = {};
    const AVCRC* table = av_crc_get_table(AV_CRC_32_IEEE);
    uint32_t checksum = av_crc(table, 0, page, 22);
    checksum = av_crc(table, checksum, kZeros, sizeof kZeros);
    checksum = av_crc(table, checksum, page + 26, length - 26);
    return checksum == AV_RB32(page + 22) ? std::optional(length) : std::nullopt;
}

// Every stream ends on a page that says so. The pages of the end run whole up to the end of the file, from the first
// that the tail holds whole.
bool ProvesOggEnd(const Container& inContainer, const LocalFile& inFile)
{
    const int64_t from = std::max<int64_t>(0, inFile.GetSize() - kOggTailBytes);
    const Bytes tail = ReadExactly(inFile, from, inFile.GetSize() - from);
    const std::string_view text(reinterpret_cast<const char*>(tail.data()), tail.size());
    size_t at = text.find("OggS");
    while (at != std::string_view::npos && !MeasureOggPage(tail, at))
        at = text.find("OggS", at + 1);
    if (at == std::string_view::npos)
        return false;

    std::set<uint32_t> ended;
    while (at < tail.size()) {
        const std::optional<size_t> length = MeasureOggPage(tail, at);
        if (!length)
            return false;
        if (tail[at + 5] & kEndOfStream)
            ended.insert(AV_RL32(tail.data() + at + 14));
        at += *length;
    }
    return ended.size() >= inContainer->nb_streams;
}

// The muxer writes the size into the metadata at the start once it has written the rest, and leaves a 0 there until
// then. In the metadata's list, a name is written as its length and its bytes, and a number as 0 and a double.
bool ProvesFLVEnd(const LocalFile& inFile)
{
    const Bytes head = ReadExactly(inFile, 0, kFLVHeadBytes);
    if (head.empty() || std::string_view(reinterpret_cast<const char*>(head.data()), 3) != "FLV")
        return false;
    const int64_t tag = int64_t{AV_RB32(head.data() + 5)} + 4;
    const Bytes tagHead = ReadExactly(inFile, tag, 11);
    if (tagHead.empty() || (tagHead[0] & 0x1F) != kScriptTag || AV_RB24(tagHead.data() + 1) > kMaxMetadataBytes)
        return false;
    const Bytes metadata = ReadExactly(inFile, tag + 11, AV_RB24(tagHead.data() + 1));
    constexpr std::string_view kName = "\0\x08"
                                       "filesize\0"sv;
    const std::string_view text(reinterpret_cast<const char*>(metadata.data()), metadata.size());
    const size_t name = text.find(kName);
    if (name == std::string_view::npos || name + kName.size() + 8 > text.size())
        return false;
    const double size = av_int2double(AV_RB64(metadata.data() + name + kName.size()));
    return size == static_cast<double>(inFile.GetSize());
}

} // namespace

bool EndsWithProgramEndCode(const LocalFile& inFile)
{
    const int64_t size = inFile.GetSize();
    if (size < std::ssize(kProgramEndCode))
        return false;
    const Bytes end = ReadExactly(inFile, size - std::ssize(kProgramEndCode), std::ssize(kProgramEndCode));
    return std::string_view(reinterpret_cast<const char*>(end.data()), end.size()) == kProgramEndCode;
}

bool ProvesWriterFinished(const Container& inContainer, const LocalFile& inFile)
{
    if (inContainer.Is("matroska"))
        return ProvesMatroskaEnd(inFile);
    if (inContainer.Is("ogg"))
        return ProvesOggEnd(inContainer, inFile);
    if (inContainer.Is("mpeg"))
        return EndsWithProgramEndCode(inFile);
    if (inContainer.Is("flv"))
        return ProvesFLVEnd(inFile);
    return false;
}

} // namespace vantrel
