#include "libs/medialink/file/ends/Kinds.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/macros.h>
}

#include <map>

namespace vantrel::ends {
namespace {

// A chunk starts with its code, the stream's number in two decimal digits and two letters for the kind of data, and
// the size of its data, little-endian. So it is in the first RIFF part and in each AVIX part after it, with or without
// an index.
constexpr int64_t kChunkHeadBytes = 8;
constexpr int kMaxStreams = 100;

class AVIEnd : public ContainerEnd {
public:
    explicit AVIEnd(const LocalFile& inFile) : mFile(inFile) {}

    bool KnowsCutPackets() const override { return true; }

    // The demuxer gives what there is of a chunk that a cut went through, which then ends with the file, and does not
    // mark it. It reads a long chunk of samples in several packets, one after another, of which only the first follows
    // the chunk's head: the head of the chunk that a packet belongs to is the one before the first of the packets of
    // its stream that run on without a gap up to it, as another chunk's data would start after a head. Only a head of
    // the packet's own stream is trusted, where it states at least what those packets hold.
    bool StatesCutOff(const AVPacket& inPacket) const override
    {
        if (inPacket.pos < kChunkHeadBytes || inPacket.size < 0 || inPacket.stream_index < 0 ||
            inPacket.stream_index >= kMaxStreams)
            return false;
        const int64_t end = inPacket.pos + inPacket.size;
        Run& run = mRuns[inPacket.stream_index];
        if (inPacket.pos == run.end)
            run.end = end;
        else if (inPacket.pos < run.start || inPacket.pos >= run.end)
            run = {inPacket.pos, end, inPacket.size};
        if (end < mFile.GetSize())
            return false;

        const Bytes head = ReadExactly(mFile, run.start - kChunkHeadBytes, kChunkHeadBytes);
        if (head.empty())
            return false;
        const int stream = inPacket.stream_index;
        const bool isOwnChunk =
            head[0] == '0' + stream / 10 && head[1] == '0' + stream % 10 && av_isgraph(head[2]) && av_isgraph(head[3]);
        const int64_t stated = AV_RL32(head.data() + 4);
        // The demuxer reads such a chunk in packets of one size, but for the last: a later one of that size is whole.
        const bool isWholePart = inPacket.pos > run.start && inPacket.size >= run.firstSize;
        return isOwnChunk && stated >= end - run.start && run.start + stated > mFile.GetSize() && !isWholePart;
    }

private:
    // Of the packets of one stream that were asked about, those that ran on without a gap up to the last.
    struct Run {
        int64_t start = -1;
        int64_t end = -1;
        int64_t firstSize = 0;
    };

    const LocalFile& mFile;
    mutable std::map<int, Run> mRuns; // by stream
};

} // namespace

std::unique_ptr<const ContainerEnd> MakeAVIEnd(const LocalFile& inFile)
{
    return std::make_unique<AVIEnd>(inFile);
}

} // namespace vantrel::ends

namespace vantrel {

// The first RIFF part holds the header's list, the movi list and, after it, the index, perhaps with other chunks
// between them. A movi list that states no size, or one past the file, holds the rest of the file, and then no index
// was written.
std::optional<int64_t> FindStartOfCutIndex(const LocalFile& inFile)
{
    using namespace ends;
    constexpr int64_t kListHeadBytes = 12;
    constexpr int kMaxChunksBeforeIndex = 1 << 10;
    const auto fileSize = static_cast<uint64_t>(inFile.GetSize());
    const Bytes riff = ReadExactly(inFile, 0, kListHeadBytes);
    if (riff.empty() || AV_RL32(riff.data()) != MKTAG('R', 'I', 'F', 'F') ||
        AV_RL32(riff.data() + 8) != MKTAG('A', 'V', 'I', ' '))
        return std::nullopt;
    bool hasChunks = false;
    uint64_t offset = kListHeadBytes;
    for (int chunks = 0; chunks < kMaxChunksBeforeIndex && offset + kChunkHeadBytes <= fileSize; ++chunks) {
        const Bytes head = ReadExactly(inFile, static_cast<int64_t>(offset), kChunkHeadBytes);
        if (head.empty())
            break;
        const uint32_t code = AV_RL32(head.data());
        const uint32_t size = AV_RL32(head.data() + 4);
        if (code == MKTAG('i', 'd', 'x', '1')) {
            if (hasChunks && size > fileSize - offset - kChunkHeadBytes)
                return static_cast<int64_t>(offset);
            break;
        }
        const uint64_t end = offset + kChunkHeadBytes + size + (size & 1);
        const bool isList = code == MKTAG('L', 'I', 'S', 'T');
        if (end > fileSize || (isList && size == 0))
            break;
        if (isList && size >= 4) {
            const Bytes kind = ReadExactly(inFile, static_cast<int64_t>(offset + kChunkHeadBytes), 4);
            hasChunks = hasChunks || (!kind.empty() && AV_RL32(kind.data()) == MKTAG('m', 'o', 'v', 'i'));
        }
        offset = end;
    }
    return std::nullopt;
}

} // namespace vantrel
