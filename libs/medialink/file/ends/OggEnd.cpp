#include "libs/medialink/file/ends/Kinds.h"

extern "C" {
#include <libavutil/crc.h>
#include <libavutil/intreadwrite.h>
}

#include <set>
#include <string_view>

namespace vantrel::ends {
namespace {

// Pages hold at most this much, and the streams' last pages come together at the end.
constexpr int64_t kTailBytes = 256 << 10;
constexpr size_t kPageHeader = 27;
constexpr uint8_t kEndOfStream = 0x04;

// The length of the page that starts there, where all of it is there and its checksum is right.
std::optional<size_t> MeasurePage(const Bytes& inBytes, size_t inAt)
{
    const uint8_t* page = inBytes.data() + inAt;
    const size_t available = inBytes.size() - inAt;
    if (available < kPageHeader || std::string_view(reinterpret_cast<const char*>(page), 4) != "OggS" || page[4] != 0)
        return std::nullopt;
    const size_t header = kPageHeader + page[26];
    if (available < header)
        return std::nullopt;
    size_t length = header;
    for (size_t segment = kPageHeader; segment < header; ++segment)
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

class OggEnd : public ContainerEnd {
public:
    OggEnd(const Container& inContainer, const LocalFile& inFile) : mStreams(inContainer->nb_streams), mFile(inFile) {}

    // Every stream ends on a page that says so. The pages of the end run whole up to the end of the file, from the
    // first that the tail holds whole.
    bool ProvesWriterFinished() const override
    {
        const int64_t from = std::max<int64_t>(0, mFile.GetSize() - kTailBytes);
        const Bytes tail = ReadExactly(mFile, from, mFile.GetSize() - from);
        const std::string_view text(reinterpret_cast<const char*>(tail.data()), tail.size());
        size_t at = text.find("OggS");
        while (at != std::string_view::npos && !MeasurePage(tail, at))
            at = text.find("OggS", at + 1);
        if (at == std::string_view::npos)
            return false;

        std::set<uint32_t> ended;
        while (at < tail.size()) {
            const std::optional<size_t> length = MeasurePage(tail, at);
            if (!length)
                return false;
            if (tail[at + 5] & kEndOfStream)
                ended.insert(AV_RL32(tail.data() + at + 14));
            at += *length;
        }
        return ended.size() >= mStreams;
    }

private:
    const unsigned mStreams;
    const LocalFile& mFile;
};

} // namespace

std::unique_ptr<const ContainerEnd> MakeOggEnd(const Container& inContainer, const LocalFile& inFile)
{
    return std::make_unique<OggEnd>(inContainer, inFile);
}

} // namespace vantrel::ends
