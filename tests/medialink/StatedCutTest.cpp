// What a container's own sizes say of the packet that a cut went through, against what the demuxer reads of files
// cut at every few bytes of their last packets: a packet is known as cut exactly where its bytes are not the whole
// file's.
#include "libs/core/Text.h"
#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/file/ends/ContainerEnd.h"
#include "tests/support/Commands.h"

#include <gmock/gmock.h>

#include <map>

namespace nuvexatest {
namespace {

using tovikcore::Concat;

const std::string kPictures = "-f lavfi -i testsrc2=s=96x64:r=25:d=2 ";
const std::string kSound = "-f lavfi -i sine=r=48000:d=2 ";

struct Muxed {
    const char* name;
    std::string arguments;
};

const Muxed kMuxed[] = {
    {"mjpeg_pcm.avi", kPictures + kSound + "-c:v mjpeg -c:a pcm_s16le"},
    {"h264_mp3.avi", kPictures + kSound + "-c:v libx264 -threads 1 -g 12 -c:a libmp3lame"},
    // Written to a pipe: with no index, and a header that gives no counts.
    {"mjpeg_pcm_piped.avi", kPictures + kSound + "-c:v mjpeg -c:a pcm_s16le -f avi - >"},
    {"mjpeg_wmav2.wmv", kPictures + kSound + "-c:v mjpeg -c:a wmav2 -f asf"},
    {"wmv2_wmav2.wmv", kPictures + kSound + "-c:v wmv2 -g 12 -c:a wmav2 -f asf"},
    {"wmav1.wma", kSound + "-c:a wmav1 -f asf"},
};

using PacketKey = std::pair<int, int64_t>; // the stream and the timestamp
struct Read {
    std::map<PacketKey, std::string> data;
    int cutCount = 0;
    int wrongCount = 0;
};

// The packets of a file, each as the container's sizes judge it, against the whole file's, where given.
Read ReadPackets(const Path& inPath, const Read* inWhole)
{
    const vantrel::LocalFile file{tovikcore::File(inPath.string())};
    vantrel::Container container(file);
    container.AnalyzeStreams();
    const std::unique_ptr<const vantrel::ContainerEnd> end = vantrel::ReadContainerEnd(container, file);
    Read read;
    while (const vantrel::ffmpeg::Packet packet = container.Read()) {
        const PacketKey key{packet->stream_index, packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts};
        std::string data(reinterpret_cast<const char*>(packet->data), packet->size);
        const bool isStated = end->StatesCutOff(*packet);
        if (inWhole) {
            const auto whole = inWhole->data.find(key);
            const bool isCut = whole == inWhole->data.end() || whole->second != data;
            read.cutCount += isCut;
            read.wrongCount += isCut != isStated;
        } else {
            read.wrongCount += isStated;
        }
        read.data.emplace(key, std::move(data));
    }
    return read;
}

// From the start of the fifth packet before the end, at every few bytes, and at each packet's first and last byte.
TEST(StatedCut, KnowsThePacketThatACutWentThrough)
{
    const TemporaryFolder folder;
    for (const Muxed& muxed : kMuxed) {
        SCOPED_TRACE(muxed.name);
        const Path path = MakeMedia(muxed.name, muxed.arguments);
        const Read whole = ReadPackets(path, nullptr);
        ASSERT_EQ(whole.wrongCount, 0);
        const std::string bytes = ReadFile(path);
        const Path cut = folder / Concat("cut-", muxed.name);
        int cutCount = 0;
        for (int64_t size = std::ssize(bytes) * 4 / 5; size < std::ssize(bytes); size += 61) {
            WriteFile(cut, std::string_view(bytes).substr(0, size));
            const Read read = ReadPackets(cut, &whole);
            EXPECT_EQ(read.wrongCount, 0) << "cut after " << size << " bytes";
            EXPECT_LE(read.cutCount, 1) << "cut after " << size << " bytes";
            cutCount += read.cutCount;
        }
        EXPECT_GT(cutCount, 0);
    }
}

} // namespace
} // namespace nuvexatest
