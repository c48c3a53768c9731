#include "libs/medialink/file/ends/Kinds.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/intreadwrite.h>
}

namespace vantrel::ends {
namespace {

// A chunk starts with its code, the stream's number in two decimal digits and two letters for the kind of data, and
// the size of its data, little-endian. The demuxer gives the position of the data, right after them. So it is in the
// first RIFF part and in each AVIX part after it, with or without an index.
constexpr int64_t kChunkHeadBytes = 8;

class AVIEnd : public ContainerEnd {
public:
    explicit AVIEnd(const LocalFile& inFile) : mFile(inFile) {}

    bool KnowsCutPackets() const override { return true; }

    // The demuxer gives what there is of a chunk that a cut went through, which then ends with the file, and does not
    // mark it. Only a header of the packet's own stream is trusted, where it states at least what the packet holds.
    bool StatesCutOff(const AVPacket& inPacket) const override
    {
        if (inPacket.pos < kChunkHeadBytes || inPacket.pos + inPacket.size < mFile.GetSize() ||
            inPacket.stream_index < 0 || inPacket.stream_index > 99)
            return false;
        const Bytes head = ReadExactly(mFile, inPacket.pos - kChunkHeadBytes, kChunkHeadBytes);
        if (head.empty())
            return false;
        const int stream = inPacket.stream_index;
        const bool isOwnChunk =
            head[0] == '0' + stream / 10 && head[1] == '0' + stream % 10 && av_isgraph(head[2]) && av_isgraph(head[3]);
        const int64_t stated = AV_RL32(head.data() + 4);
        return isOwnChunk && stated >= inPacket.size && inPacket.pos + stated > mFile.GetSize();
    }

private:
    const LocalFile& mFile;
};

} // namespace

std::unique_ptr<const ContainerEnd> MakeAVIEnd(const LocalFile& inFile)
{
    return std::make_unique<AVIEnd>(inFile);
}

} // namespace vantrel::ends
