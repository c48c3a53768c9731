// Where the packets of an MXF file that was cut before its index lie, as the finder learns them from the file's own
// structure, against what the demuxer gives when it reads the file from its start.
#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/file/places/Kinds.h"
#include "tests/support/Commands.h"
#include "tests/support/Folders.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <random>

namespace nuvexatest {
namespace {

constexpr int kSeconds = 6;
const std::string kSound = "-f lavfi -i sine=r=48000:d=" + std::to_string(kSeconds) + " -c:a pcm_s16le ";

std::string Pictures(const std::string& inSize)
{
    return "-f lavfi -i testsrc2=s=" + inSize + ":r=25:d=" + std::to_string(kSeconds) + " ";
}

const struct Kind {
    const char* name;
    std::string encoding;
} kKinds[] = {
    {"D-10 with AES3 sound",
     Pictures("720x608") + kSound +
         "-c:v mpeg2video -g 1 -pix_fmt yuv422p -flags +ildct+ilme -top 1 -b:v 30M -minrate 30M -maxrate 30M "
         "-bufsize 1200000 -rc_init_occupancy 1200000 -rc_max_vbv_use 1 -rc_min_vbv_use 1 -intra_vlc 1 "
         "-non_linear_quant 1 -dc 10 -qmax 12 -f mxf_d10"},
    {"MPEG-2 long-GOP with PCM",
     Pictures("960x540") + kSound + "-c:v mpeg2video -threads 1 -b:v 20M -g 12 -bf 2 -f mxf"},
    {"H.264 with PCM", Pictures("960x540") + kSound + "-c:v libx264 -preset veryfast -threads 1 -g 25 -crf 10 -f mxf"},
    {"DV in OP-Atom", Pictures("720x576") + "-c:v dvvideo -pix_fmt yuv420p -f mxf_opatom"},
};

int64_t StampOf(const AVPacket& inPacket)
{
    return inPacket.dts != AV_NOPTS_VALUE ? inPacket.dts : inPacket.pts;
}

// What the demuxer stamps; 0 for none, where the finder counts instead.
std::vector<vantrel::Place> ReadFromStart(vantrel::Container& ioContainer)
{
    std::vector<vantrel::Place> places;
    while (const vantrel::ffmpeg::Packet packet = ioContainer.Read()) {
        const AVMediaType type = ioContainer.GetStreams()[packet->stream_index]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO)
            places.push_back(
                {packet->stream_index, packet->pos, StampOf(*packet), (packet->flags & AV_PKT_FLAG_KEY) != 0});
    }
    return places;
}

// The bytes that this process has read, by the count that the kernel keeps.
int64_t CountBytesRead()
{
    std::ifstream io("/proc/self/io");
    for (std::string name; io >> name;) {
        int64_t count = 0;
        io >> count;
        if (name == "rchar:")
            return count;
    }
    ADD_FAILURE() << "No count of bytes read";
    return 0;
}

std::string Describe(const vantrel::Place& inPlace)
{
    return "stream " + std::to_string(inPlace.stream) + " at " + std::to_string(inPlace.position) + ", stamp " +
           std::to_string(inPlace.timestamp) + (inPlace.isKeyframe ? ", key" : "");
}

class MXFPlaces : public testing::TestWithParam<Kind> {
protected:
    // The file cut inside the value of a picture's element late in it, as a recording that stopped there.
    Path Cut(const Path& inWhole)
    {
        const vantrel::LocalFile file{tovikcore::File(inWhole.string())};
        vantrel::Container container(file);
        std::vector<int64_t> pictures;
        while (const vantrel::ffmpeg::Packet packet = container.Read()) {
            if (container.GetStreams()[packet->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                pictures.push_back(packet->pos + packet->size / 2);
        }
        EXPECT_GT(pictures.size(), 100u);
        const Path cut = mFolder / "cut.mxf";
        WriteFile(cut, ReadFile(inWhole).substr(0, static_cast<size_t>(pictures[pictures.size() * 4 / 5])));
        return cut;
    }

    const TemporaryFolder mFolder;
};

TEST_P(MXFPlaces, AreWhereAReadFromTheStartFindsThePackets)
{
    const Kind& kind = GetParam();
    const Path whole = MakeMedia("whole.mxf", kind.encoding);
    const vantrel::LocalFile file{tovikcore::File(Cut(whole).string())};
    vantrel::Container container(file);
    container.AnalyzeStreams();
    std::vector<vantrel::Place> expected = ReadFromStart(container);

    const int64_t before = CountBytesRead();
    const auto finder = vantrel::places::MakeMXFPlaces(container, file);
    ASSERT_TRUE(finder);
    const int64_t made = CountBytesRead();
    std::vector<vantrel::Place> places;
    int calls = 0;
    while (finder->FindMore(places))
        ++calls;
    const int64_t learnt = CountBytesRead() - made;
    std::cout << kind.name << ": made for " << made - before << " bytes, learnt " << places.size() << " in " << calls
              << " calls for " << learnt << " bytes of " << file.GetSize() << "\n";

    // A stream that the demuxer leaves without stamps is counted.
    for (const int stream : {0, 1}) {
        const bool isStamped = std::ranges::any_of(expected, [&](const vantrel::Place& inPlace) {
            return inPlace.stream == stream && inPlace.timestamp != AV_NOPTS_VALUE;
        });
        int64_t count = 0;
        for (vantrel::Place& place : expected) {
            if (place.stream == stream && !isStamped)
                place.timestamp = count++;
        }
    }
    ASSERT_EQ(places.size(), expected.size());
    for (size_t index = 0; index < places.size(); ++index)
        ASSERT_EQ(Describe(places[index]), Describe(expected[index])) << index;

    // Learning reads the heads of elements and the first bytes of pictures: far less than an element's worth each.
    constexpr int64_t kMostForAPlace = 1024;
    EXPECT_LT(learnt, std::ssize(places) * kMostForAPlace);
}

// After a move to a place, the next packets of its stream are those from there on, and their stamps step as from the
// start, so that one shift puts them right. The first may lack the stamp of decoding, which the demuxer gives a
// picture from the one before it.
TEST_P(MXFPlaces, MoveTheDemuxerToThePacketThere)
{
    const Kind& kind = GetParam();
    const vantrel::LocalFile file{tovikcore::File(Cut(MakeMedia("whole.mxf", kind.encoding)).string())};
    vantrel::Container container(file);
    container.AnalyzeStreams();
    const auto finder = vantrel::places::MakeMXFPlaces(container, file);
    ASSERT_TRUE(finder);
    std::vector<vantrel::Place> places;
    while (finder->FindMore(places)) {
    }

    std::vector<vantrel::Place> chosen;
    std::ranges::sample(places, std::back_inserter(chosen), 12, std::mt19937(7));
    std::ranges::shuffle(chosen, std::mt19937(11));
    for (const vantrel::Place& place : chosen) {
        SCOPED_TRACE(Describe(place));
        ASSERT_TRUE(finder->MoveTo(container, place, places));
        std::vector<vantrel::Place> following;
        std::ranges::copy_if(places, std::back_inserter(following), [&](const vantrel::Place& inPlace) {
            return inPlace.stream == place.stream && inPlace.position >= place.position;
        });
        following.resize(std::min<size_t>(following.size(), 3));
        std::optional<int64_t> shift;
        for (const vantrel::Place& expected : following) {
            vantrel::ffmpeg::Packet packet = container.Read();
            while (packet && packet->stream_index != place.stream)
                packet = container.Read();
            ASSERT_TRUE(packet);
            ASSERT_EQ(packet->pos, expected.position);
            if (&expected == &following.front() || StampOf(*packet) == AV_NOPTS_VALUE)
                continue;
            if (!shift)
                shift = expected.timestamp - StampOf(*packet);
            EXPECT_EQ(StampOf(*packet) + *shift, expected.timestamp);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MXFPlaces, testing::ValuesIn(kKinds), [](const testing::TestParamInfo<Kind>& inInfo) {
    std::string name = inInfo.param.name;
    std::erase_if(name, [](char inCharacter) { return !std::isalnum(inCharacter); });
    return name;
});

} // namespace
} // namespace nuvexatest
