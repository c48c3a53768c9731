#include "libs/medialink/file/ends/Kinds.h"

extern "C" {
#include <libavcodec/dv_profile.h>
}

namespace vantrel::ends {
namespace {

// Enough of a frame's start to tell its kind: the header's DIF sequence count and the video's source pack.
constexpr int64_t kProfileBytes = 6 * 80;
// A frame is sequences of 150 blocks of 80 bytes.
constexpr int64_t kBlockBytes = 80;
constexpr int64_t kBlocksAfterSound = 15;
// The largest frame there is, of 1080-line high definition.
constexpr int64_t kMaxFrameBytes = 576000;

// A file of frames of one fixed size, which the first block of each states: a cut goes through the last frame, unless
// it falls between two. The demuxer reads a frame's picture and its sound from the whole frame, filling what the
// file lacks with what is left of the frame before, so the picture of a cut frame is cut, and its sound unless the cut
// left all the blocks that hold it.
class DVEnd : public ContainerEnd {
public:
    DVEnd(const Container& inContainer, const LocalFile& inFile) : mFile(inFile)
    {
        for (const AVStream* stream : inContainer.GetStreams()) {
            if (stream->codecpar->codec_id == AV_CODEC_ID_DVVIDEO)
                mVideoStream = stream->index;
        }
    }

    bool KnowsCutPackets() const override { return true; }

    bool StatesCutOff(const AVPacket& inPacket) const override
    {
        // A frame that is short in the middle of the file is damage, which stays as it is.
        if (inPacket.pos < 0 || inPacket.pos + kMaxFrameBytes <= mFile.GetSize())
            return false;
        // Every frame is longer than its first blocks, so one whose first blocks are not all there was cut.
        if (inPacket.pos + kProfileBytes > mFile.GetSize())
            return true;
        const Bytes head = ReadExactly(mFile, inPacket.pos, kProfileBytes);
        const AVDVProfile* profile =
            head.empty() ? nullptr : av_dv_frame_profile(nullptr, head.data(), static_cast<unsigned>(head.size()));
        if (!profile)
            return false;
        // In each sequence of blocks the last of the sound comes fifteen blocks before its end, which hold pictures.
        const int64_t end = inPacket.stream_index == mVideoStream
                                ? profile->frame_size
                                : profile->frame_size - kBlocksAfterSound * kBlockBytes;
        return inPacket.pos + end > mFile.GetSize();
    }

private:
    const LocalFile& mFile;
    int mVideoStream = -1;
};

} // namespace

std::unique_ptr<const ContainerEnd> MakeDVEnd(const Container& inContainer, const LocalFile& inFile)
{
    return std::make_unique<DVEnd>(inContainer, inFile);
}

} // namespace vantrel::ends
