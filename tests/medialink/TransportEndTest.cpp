// The proof, from a transport stream's own packets, that its last picture is whole, against what the demuxer reads of
// files that were cut at every transport packet of their last group of pictures.
#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/file/ends/TransportStreamEnd.h"
#include "tests/support/Commands.h"

#include <gmock/gmock.h>

#include <functional>
#include <ranges>

namespace nuvexatest {
namespace {

constexpr int64_t kPacket = 188;
constexpr int kNullPID = 0x1FFF;

const std::string kPictures = "-f lavfi -i testsrc2=s=96x64:r=25:d=3 ";
const std::string kH264 = "-c:v libx264 -threads 1 -bf 2 -g 25 ";
const std::string kHEVC = "-c:v libx265 -x265-params pools=none:frame-threads=1:bframes=2:keyint=25:log-level=none ";
const std::string kMPEG2 = "-c:v mpeg2video -threads 1 -bf 2 -g 25 ";
const std::string kTS = "-f mpegts ";

// A picture as the demuxer reads it.
struct Picture {
    int64_t position;
    std::string data;
    bool isKey;
    bool operator==(const Picture&) const = default;
};

struct VideoStream {
    int pid = 0;
    AVCodecID codec = AV_CODEC_ID_NONE;
    std::vector<Picture> pictures;

    // Of the last keyframe that starts before there.
    int64_t GetLastKeyPosition(int64_t inBefore = INT64_MAX) const
    {
        return std::ranges::find_if(
                   pictures | std::views::reverse,
                   [&](const Picture& inPicture) { return inPicture.isKey && inPicture.position < inBefore; })
            ->position;
    }
};

VideoStream ReadVideo(const Path& inPath)
{
    const vantrel::LocalFile file{tovikcore::File(inPath.string())};
    vantrel::Container container(file);
    container.AnalyzeStreams();
    const AVStream* stream = *std::ranges::find_if(container.GetStreams(), [](const AVStream* inStream) {
        return inStream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    });
    VideoStream video{stream->id, stream->codecpar->codec_id, {}};
    while (const vantrel::ffmpeg::Packet packet = container.Read()) {
        if (packet->stream_index == stream->index)
            video.pictures.push_back({packet->pos,
                                      std::string(reinterpret_cast<const char*>(packet->data), packet->size),
                                      (packet->flags & AV_PKT_FLAG_KEY) != 0});
    }
    return video;
}

std::string JoinPictures(const VideoStream& inVideo)
{
    std::string data;
    for (const Picture& picture : inVideo.pictures)
        data += picture.data;
    return data;
}

// Whether a file cut after inSize bytes holds every picture that starts before the cut as the whole file does. A
// parser gives a picture the zero that the next one's start code may begin with, which the last picture of a cut
// file lacks.
bool KeepsPicturesWhole(const VideoStream& inWhole, const VideoStream& inCut, int64_t inSize)
{
    std::vector<Picture> expected;
    std::ranges::copy_if(inWhole.pictures, std::back_inserter(expected),
                         [&](const Picture& inPicture) { return inPicture.position < inSize; });
    std::vector<Picture> kept = inCut.pictures;
    if (expected.empty() || kept.size() != expected.size())
        return false;
    std::string& last = kept.back().data;
    const std::string& wholeLast = expected.back().data;
    if (wholeLast.starts_with(last) && wholeLast.find_first_not_of('\0', last.size()) == std::string::npos)
        last = wholeLast;
    return kept == expected;
}

bool Prove(const Path& inPath, const VideoStream& inVideo, int64_t inFrom)
{
    const vantrel::LocalFile file{tovikcore::File(inPath.string())};
    return vantrel::ProvesLastAccessUnitWhole(file, inVideo.pid, inVideo.codec, inFrom);
}

// The transport packets of a file, each seen from its sync byte.
struct TransportPacket {
    int64_t at;
    int pid;
    bool startsUnit;
    bool hasPayload;
    // As FFmpeg's muxer writes the field: with nothing but the clock and the flags, or filled up to the data.
    bool isStuffed;
};

std::vector<TransportPacket> ListPackets(const std::string& inBytes, int64_t inPacketSize)
{
    std::vector<TransportPacket> packets;
    const auto byte = [&](int64_t inAt) { return static_cast<uint8_t>(inBytes[inAt]); };
    for (int64_t at = inPacketSize - kPacket; at + kPacket <= std::ssize(inBytes); at += inPacketSize) {
        const bool hasField = byte(at + 3) & 0x20;
        const int fieldLength = hasField ? byte(at + 4) : 0;
        const int announced = fieldLength > 0 ? ((byte(at + 5) & 0x10) ? 7 : 1) : 0;
        packets.push_back({at, (byte(at + 1) & 0x1F) << 8 | byte(at + 2), (byte(at + 1) & 0x40) != 0,
                           (byte(at + 3) & 0x10) != 0, hasField && (fieldLength == 0 || fieldLength > announced)});
    }
    return packets;
}

struct Muxed {
    const char* name;
    std::string arguments;
    int64_t packetSize;
    bool declaresLengths; // of its video PES packets
};

const Muxed kMuxed[] = {
    {"h264.ts", kPictures + kH264 + kTS, 188, false},
    {"hevc.ts", kPictures + kHEVC + kTS, 188, false},
    {"mpeg2.ts", kPictures + kMPEG2 + kTS, 188, false},
    {"h264.m2ts", kPictures + kH264 + kTS + "-mpegts_m2ts_mode 1", 192, false},
    {"hevc.m2ts", kPictures + kHEVC + kTS + "-mpegts_m2ts_mode 1", 192, false},
    {"mpeg2.m2ts", kPictures + kMPEG2 + kTS + "-mpegts_m2ts_mode 1", 192, false},
    {"lengths.ts", kPictures + kH264 + kTS + "-omit_video_pes_length 0", 188, true},
    // Packets of nothing but the clock on the video's PID, and sound and null packets between its PES packets.
    {"constant.ts", kPictures + "-f lavfi -i sine=d=3 " + kH264 + "-c:a aac " + kTS + "-muxrate 600k", 188, false},
};

// A cut anywhere in the last two groups of pictures leaves the last picture whole only where the demuxer reads every
// picture that starts before it as the whole file holds it. The proof holds there, unless the last PES packet's data
// filled its last transport packet exactly and gave no length, and nowhere else.
TEST(TransportEnd, ProvesTheLastPictureWholeWhereEveryCutLeavesItSo)
{
    for (const Muxed& muxed : kMuxed) {
        SCOPED_TRACE(muxed.name);
        const Path path = MakeMedia(muxed.name, muxed.arguments);
        const VideoStream whole = ReadVideo(path);
        const int64_t lastKey = whole.GetLastKeyPosition();
        ASSERT_TRUE(Prove(path, whole, lastKey));
        ASSERT_TRUE(Prove(path, whole, whole.pictures.front().position));

        const std::string bytes = ReadFile(path);
        const std::vector<TransportPacket> packets = ListPackets(bytes, muxed.packetSize);
        const TemporaryFolder folder;
        const Path cut = folder / "cut.ts";
        int wholeCuts = 0;
        int shortCuts = 0;
        // From the keyframe before the last, as the last in what the cut leaves.
        for (int64_t size = whole.GetLastKeyPosition(lastKey) + muxed.packetSize; size < std::ssize(bytes);
             size += muxed.packetSize) {
            WriteFile(cut, std::string_view(bytes).substr(0, size));
            const bool isWhole = KeepsPicturesWhole(whole, ReadVideo(cut), size);
            const auto last = std::ranges::find_if(packets.rbegin(), packets.rend(), [&](const TransportPacket& inTS) {
                return inTS.at < size && inTS.pid == whole.pid && inTS.hasPayload;
            });
            const bool isProvable = muxed.declaresLengths || last->isStuffed;
            EXPECT_EQ(Prove(cut, whole, whole.GetLastKeyPosition(size)), isWhole && isProvable)
                << "cut after " << size << " bytes";
            wholeCuts += isWhole;
            shortCuts += !isWhole;
        }
        EXPECT_GT(wholeCuts, 0);
        EXPECT_GT(shortCuts, 0);
    }
}

// With 16 bytes of checks after each packet, which leave the proof as it is.
TEST(TransportEnd, ReadsPacketsWithChecksAfterThem)
{
    const Path path = MakeMedia("h264.ts", kMuxed[0].arguments);
    const VideoStream video = ReadVideo(path);
    const std::string bytes = ReadFile(path);
    constexpr int64_t kChecked = kPacket + 16;
    std::string checked;
    for (int64_t at = 0; at < std::ssize(bytes); at += kPacket)
        checked += bytes.substr(at, kPacket) + std::string(kChecked - kPacket, '\0');
    const int64_t from = video.GetLastKeyPosition() / kPacket * kChecked;
    ASSERT_EQ(ListPackets(bytes, kPacket).back().pid, video.pid);

    const TemporaryFolder folder;
    WriteFile(folder / "checked.ts", checked);
    WriteFile(folder / "short.ts", std::string_view(checked).substr(0, checked.size() - kChecked));
    EXPECT_TRUE(Prove(folder / "checked.ts", video, from));
    EXPECT_FALSE(Prove(folder / "short.ts", video, from));
}

// Each case changes one thing in a whole file, whose last picture the proof finds whole, that leaves it unproven.
TEST(TransportEnd, RefusesWhatBreaksTheProof)
{
    const Path path = MakeMedia("h264.ts", kMuxed[0].arguments);
    const VideoStream video = ReadVideo(path);
    const int64_t from = video.GetLastKeyPosition();
    const std::string bytes = ReadFile(path);
    const std::vector<TransportPacket> packets = ListPackets(bytes, kPacket);
    const auto isVideo = [&](const TransportPacket& inTS) { return inTS.pid == video.pid && inTS.at >= from; };
    std::vector<TransportPacket> starts;
    std::ranges::copy_if(packets, std::back_inserter(starts),
                         [&](const TransportPacket& inTS) { return isVideo(inTS) && inTS.startsUnit; });
    ASSERT_GT(starts.size(), 3);
    // A packet of data alone in the middle of a PES packet, which the next packet goes on with.
    const auto middle =
        std::ranges::adjacent_find(packets, [&](const TransportPacket& inTS, const TransportPacket& inNext) {
            const bool hasField = bytes[inTS.at + 3] & 0x20;
            return isVideo(inTS) && !inTS.startsUnit && !hasField && inNext.pid == video.pid && !inNext.startsUnit;
        });
    ASSERT_NE(middle, packets.end());
    // Where the data of the third PES packet from the keyframe on starts.
    const int64_t third = starts[2].at;
    const int64_t pes = third + 4 + ((bytes[third + 3] & 0x20) ? 1 + static_cast<uint8_t>(bytes[third + 4]) : 0);
    const int64_t thirdData = pes + 9 + static_cast<uint8_t>(bytes[pes + 8]);
    ASSERT_EQ(bytes.substr(thirdData, 5), std::string("\0\0\0\1\x09", 5));

    struct Case {
        const char* name;
        std::function<void(std::string&)> change;
        int pid;
        AVCodecID codec;
        int64_t from;
        int changedBytes = 0; // of the stream
    };
    const Case cases[] = {
        {"unchanged", [](std::string&) {}, video.pid, video.codec, from},
        {"another stream's PID", [](std::string&) {}, video.pid + 1, video.codec, from},
        {"a codec whose pictures are not told apart", [](std::string&) {}, video.pid, AV_CODEC_ID_MPEG4, from},
        {"from a packet that starts no PES packet", [](std::string&) {}, video.pid, video.codec, from + kPacket},
        {"half a packet after the end", [](std::string& ioBytes) { ioBytes += std::string(kPacket / 2, '\xFF'); },
         video.pid, video.codec, from},
        {"a lost sync byte near the end",
         [&](std::string& ioBytes) {
             ioBytes[std::ranges::find_if(packets | std::views::reverse, [&](const TransportPacket& inTS) {
                         return inTS.pid != video.pid;
                     })->at] = 0;
         },
         video.pid, video.codec, from},
        {"a transport error", [&](std::string& ioBytes) { ioBytes[middle->at + 1] |= 0x80; }, video.pid, video.codec,
         from},
        // Filler in place of the delimiter, which keeps the stream as it decodes.
        {"a PES packet that starts without a delimiter", [&](std::string& ioBytes) { ioBytes[thirdData + 4] = 0x0C; },
         video.pid, video.codec, from, 1},
        // The payload of one packet in the middle of a PES packet split into two that are filled up with stuffing.
        {"stuffing in the middle of a PES packet",
         [&](std::string& ioBytes) {
             const std::string original = ioBytes.substr(middle->at, kPacket);
             const auto half = [&](int64_t inFrom, int inCounter) {
                 constexpr size_t kHalf = (kPacket - 4) / 2;
                 std::string packet = original.substr(0, 4);
                 packet[3] = static_cast<char>(0x30 | (inCounter & 0x0F));
                 packet += static_cast<char>(kHalf - 1);
                 packet += '\0';
                 packet += std::string(kHalf - 2, '\xFF');
                 return packet + original.substr(4 + inFrom, kHalf);
             };
             const int counter = original[3] & 0x0F;
             ioBytes.replace(middle->at, kPacket, half(0, counter) + half((kPacket - 4) / 2, counter + 1));
             // The packets of the PID after it count on by one more.
             for (int64_t at = middle->at + 2 * kPacket; at < std::ssize(ioBytes); at += kPacket) {
                 const int pid = (ioBytes[at + 1] & 0x1F) << 8 | static_cast<uint8_t>(ioBytes[at + 2]);
                 if (pid == video.pid)
                     ioBytes[at + 3] = static_cast<char>((ioBytes[at + 3] & 0xF0) | ((ioBytes[at + 3] + 1) & 0x0F));
             }
         },
         video.pid, video.codec, from},
    };
    const std::string pictures = JoinPictures(video);
    const TemporaryFolder folder;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::string changed = bytes;
        test.change(changed);
        const Path file = folder / "changed.ts";
        WriteFile(file, changed);
        // Each change keeps the stream that the demuxer reads, but for the delimiter's byte.
        const std::string data = JoinPictures(ReadVideo(file));
        ASSERT_EQ(data.size(), pictures.size());
        int changedBytes = 0;
        for (size_t at = 0; at < data.size(); ++at)
            changedBytes += data[at] != pictures[at];
        EXPECT_EQ(changedBytes, test.changedBytes);
        EXPECT_EQ(Prove(file, {test.pid, test.codec, {}}, test.from), std::string(test.name) == "unchanged");
    }
}

} // namespace
} // namespace nuvexatest
