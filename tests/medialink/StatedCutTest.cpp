// What a container's own sizes say of the packet that a cut went through, against what the demuxer reads of files
// cut at every few bytes of their last packets: a packet is known as cut exactly where its bytes are not the whole
// file's.
#include "libs/core/Text.h"
#include "libs/medialink/LinkError.h"
#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/file/ends/ContainerEnd.h"
#include "tests/support/Boxes.h"
#include "tests/support/Commands.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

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
    // Chunks of 200 ms of sound, which the demuxer reads in several packets each.
    {"mjpeg_pcm_long_chunks.avi", kPictures + kSound + "-c:v mjpeg -c:a pcm_s16le -af asetnsamples=n=9600"},
    {"h264_mp3.avi", kPictures + kSound + "-c:v libx264 -threads 1 -g 12 -c:a libmp3lame"},
    // Written to a pipe: with no index, and a header that gives no counts.
    {"mjpeg_pcm_piped.avi", kPictures + kSound + "-c:v mjpeg -c:a pcm_s16le -f avi - >"},
    {"mjpeg_wmav2.wmv", kPictures + kSound + "-c:v mjpeg -c:a wmav2 -f asf"},
    {"wmv2_wmav2.wmv", kPictures + kSound + "-c:v wmv2 -g 12 -c:a wmav2 -f asf"},
    {"wmav1.wma", kSound + "-c:a wmav1 -f asf"},
    // Fragments of one picture each and the sound up to the next, which their track runs place. A cut in a fragment's
    // head leaves the fragments before it, and nothing cut.
    {"mjpeg_aac_fragmented.mp4", kPictures + kSound + "-c:v mjpeg -c:a aac -movflags frag_keyframe+empty_moov"},
    // Frames of one size that carry their sound too.
    {"pal.dv", kPictures + kSound + "-t 0.4 -target pal-dv"},
};

using PacketKey = std::pair<int, int64_t>; // the stream and the timestamp
struct Data {
    std::string bytes;
    int64_t end; // of its position and its size
};
struct Read {
    std::map<PacketKey, Data> data;
    std::vector<std::pair<int64_t, int64_t>> places; // of the packets, by position and size
    std::map<int, int> cutCounts;                    // by stream
    int wrongCount = 0;
};

// The packets of a file, each as the container's sizes judge it, against the whole file's, where given. A packet is cut
// where its bytes differ from the whole file's, or where those reach past the end: no packet's bytes start before its
// position, and a frame that the demuxer fills from the one before may come out the same.
Read ReadPackets(const Path& inPath, const Read* inWhole)
{
    vantrel::LocalFile file{tovikcore::File(inPath.string())};
    vantrel::Container container = vantrel::OpenWholeBoxes(file);
    container.AnalyzeStreams();
    const std::unique_ptr<const vantrel::ContainerEnd> end = vantrel::ReadContainerEnd(container, file);
    Read read;
    while (const vantrel::ffmpeg::Packet packet = container.Read()) {
        const PacketKey key{packet->stream_index, packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts};
        std::string data(reinterpret_cast<const char*>(packet->data), packet->size);
        const bool isStated = end->StatesCutOff(*packet);
        if (inWhole) {
            const auto whole = inWhole->data.find(key);
            const bool isCut =
                whole == inWhole->data.end() || whole->second.bytes != data || whole->second.end > file.GetSize();
            read.cutCounts[packet->stream_index] += isCut;
            read.wrongCount += isCut != isStated;
        } else {
            read.wrongCount += isStated;
        }
        read.data.emplace(key, Data{std::move(data), packet->pos + packet->size});
        if (packet->pos >= 0)
            read.places.emplace_back(packet->pos, packet->size);
    }
    return read;
}

// From the start of the fifth packet before the end to the end of the last, at every few bytes, and just after the
// first byte of each packet from there and just before its last. A cut goes through no more than one packet of each
// stream.
TEST(StatedCut, KnowsThePacketThatACutWentThrough)
{
    const TemporaryFolder folder;
    for (const Muxed& muxed : kMuxed) {
        SCOPED_TRACE(muxed.name);
        const Path path = MakeMedia(muxed.name, muxed.arguments);
        const Read whole = ReadPackets(path, nullptr);
        ASSERT_EQ(whole.wrongCount, 0);
        std::vector<std::pair<int64_t, int64_t>> places = whole.places;
        std::ranges::sort(places);
        ASSERT_GT(places.size(), 5u);
        const int64_t from = places[places.size() - 5].first;
        const std::string bytes = ReadFile(path);
        int64_t end = 0;
        std::set<int64_t> sizes;
        for (const auto& [position, size] : places) {
            end = std::max(end, position + size);
            if (position >= from && size >= 2)
                sizes.insert({position + 1, position + size - 1});
        }
        // Some hundreds of places, though the packets be large.
        const int64_t step = std::max<int64_t>(61, (end - from) / 307);
        for (int64_t size = from; size < end; size += step)
            sizes.insert(size);
        const Path cut = folder / Concat("cut-", muxed.name);
        int cutCount = 0;
        for (const int64_t size : sizes) {
            WriteFile(cut, std::string_view(bytes).substr(0, size));
            const Read read = ReadPackets(cut, &whole);
            EXPECT_EQ(read.wrongCount, 0) << "cut after " << size << " bytes";
            for (const auto& [stream, count] : read.cutCounts) {
                EXPECT_LE(count, 1) << "stream " << stream << ", cut after " << size << " bytes";
                cutCount += count;
            }
        }
        EXPECT_GT(cutCount, 0);
    }
}

void WriteBig32(std::string& ioBytes, size_t inAt, uint32_t inValue)
{
    for (size_t index = 0; index < 4; ++index)
        ioBytes[inAt + index] = static_cast<char>(inValue >> (24 - 8 * index));
}

const Box& FindLast(const std::vector<Box>& inBoxes, const std::string& inType)
{
    const auto box = std::ranges::find(inBoxes.rbegin(), inBoxes.rend(), inType, &Box::type);
    EXPECT_NE(box, inBoxes.rend()) << inType;
    return *box;
}

// A fragmented file proves whole by the index that its writer ends it with. Cut through the picture after its last
// fragment's head, and then damaged in that head or before it, it proves nothing. What the damaged boxes state is never
// followed out of them, and no packet is taken for cut on their word; the fragments before them still count where the
// walk to them is sound.
TEST(StatedCut, RefusesBoxesThatDoNotFit)
{
    const TemporaryFolder folder;
    const Path path =
        MakeMedia("fragments.mp4", kPictures + kSound + "-c:v mjpeg -c:a aac -movflags frag_keyframe+empty_moov");
    const std::string whole = ReadFile(path);
    const std::vector<Box> boxes = ListBoxes(whole, 0, whole.size());
    const Box& fragment = FindLast(boxes, "moof");
    const Box& data = FindLast(boxes, "mdat");
    ASSERT_EQ(fragment.position + fragment.size, data.position);
    const Box& before = *(std::ranges::find(boxes, fragment.position, &Box::position) - 1);
    ASSERT_EQ(before.type, "mdat");
    // The second track fragment holds the sound, each of its samples with a duration and a size.
    std::vector<Box> runs;
    for (const Box& track : ListBoxes(whole, fragment.position + 8, data.position)) {
        if (track.type == "traf")
            runs.push_back(FindLast(ListBoxes(whole, track.position + 8, track.position + track.size), "trun"));
    }
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(ReadBig32(whole, runs[1].position + 8) & 0x300, 0x300u);

    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
        bool knowsCutPackets;
        bool statesCut;
    };
    const Damage damages[] = {
        {"none", [](std::string&) {}, true, true},
        {"the last fragment's size less than its head",
         [&](std::string& ioBytes) { WriteBig32(ioBytes, fragment.position, 4); }, false, false},
        // The 64-bit size that follows the type.
        {"the data before the last fragment 2^63 bytes and more",
         [&](std::string& ioBytes) {
             WriteBig32(ioBytes, before.position, 1);
             WriteBig32(ioBytes, before.position + 8, 0x80000000);
             WriteBig32(ioBytes, before.position + 12, 16);
         },
         true, false},
        {"a run of more samples than its entries' bytes, which 32 bits of their product cannot tell",
         [&](std::string& ioBytes) { WriteBig32(ioBytes, runs[1].position + 12, 0x20000000); }, false, false},
        {"a run whose data would start before the file",
         [&](std::string& ioBytes) { WriteBig32(ioBytes, runs[0].position + 16, 0x80000000); }, false, false},
    };

    // The picture that the cut goes through, as the demuxer reads it where the file is not damaged: only its place, its
    // size and its stream. The streams are those of that file, as the demuxer opens none whose boxes do not fit.
    {
        // Its writer ends it with the index of its fragments, which states its own size last.
        const vantrel::LocalFile file{tovikcore::File(path.string())};
        const vantrel::Container container(file);
        EXPECT_TRUE(vantrel::ReadContainerEnd(container, file)->ProvesWriterFinished());
    }
    AVPacket cutPicture{};
    const Path cut = folder / "cut.mp4";
    WriteFile(cut, std::string_view(whole).substr(0, data.position + 8 + 100));
    const vantrel::LocalFile cutFile{tovikcore::File(cut.string())};
    vantrel::Container streams(cutFile);
    while (const vantrel::ffmpeg::Packet packet = streams.Read()) {
        if (packet->pos + packet->size == cutFile.GetSize()) {
            cutPicture.pos = packet->pos;
            cutPicture.size = packet->size;
            cutPicture.stream_index = packet->stream_index;
        }
    }
    ASSERT_GT(cutPicture.size, 0);

    const Path damaged = folder / "damaged.mp4";
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::string bytes = ReadFile(cut);
        damage.apply(bytes);
        WriteFile(damaged, bytes);
        const vantrel::LocalFile file{tovikcore::File(damaged.string())};
        const std::unique_ptr<const vantrel::ContainerEnd> end = vantrel::ReadContainerEnd(streams, file);
        EXPECT_EQ(end->KnowsCutPackets(), damage.knowsCutPackets);
        EXPECT_FALSE(end->ProvesWriterFinished());
        EXPECT_EQ(end->StatesCutOff(cutPicture), damage.statesCut);
        try {
            vantrel::Container container(file);
            while (const vantrel::ffmpeg::Packet packet = container.Read()) {
                if (packet->pos != cutPicture.pos) {
                    EXPECT_FALSE(end->StatesCutOff(*packet)) << "at " << packet->pos;
                }
            }
        } catch (const vantrel::LinkError&) {
        }
    }
}

} // namespace
} // namespace nuvexatest
