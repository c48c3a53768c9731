// Where the packets of an MXF file that was cut before its index lie, as the finder learns them from the file's own
// structure, against what the demuxer gives when it reads the file from its start.
#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/file/places/Kinds.h"
#include "tests/support/Commands.h"
#include "tests/support/Folders.h"
#include "tests/support/MXFLayouts.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace nuvexatest {
namespace {

constexpr int kSeconds = 6;
const std::string kSound = "-f lavfi -i sine=r=48000:d=" + std::to_string(kSeconds) + " -c:a pcm_s16le ";

std::string Pictures(const std::string& inSize, int inSeconds = kSeconds)
{
    return "-f lavfi -i testsrc2=s=" + inSize + ":r=25:d=" + std::to_string(inSeconds) + " ";
}

// Long enough for body partitions, which the writer starts about every ten seconds, each with the index of the
// essence of the one before.
constexpr int kPartitionedSeconds = 30;
const std::string kPartitionedSound =
    "-f lavfi -i sine=r=48000:d=" + std::to_string(kPartitionedSeconds) + " -c:a pcm_s16le ";
const std::string kPartitionedMPEG2 = Pictures("320x240", kPartitionedSeconds) + kPartitionedSound +
                                      "-c:v mpeg2video -threads 1 -b:v 4M -g 12 -bf 2 -f mxf";

const std::string kD10 =
    Pictures("720x608") + kSound +
    "-c:v mpeg2video -g 1 -pix_fmt yuv422p -flags +ildct+ilme -top 1 -b:v 30M -minrate 30M -maxrate 30M "
    "-bufsize 1200000 -rc_init_occupancy 1200000 -rc_max_vbv_use 1 -rc_min_vbv_use 1 -intra_vlc 1 "
    "-non_linear_quant 1 -dc 10 -qmax 12 -f mxf_d10";

// How the file's partitions are laid out: as the writer did, or as other writers do.
enum class Layout {
    kWritten,
    kIndexWithItsEssence,
    // D-10's units split into body partitions of 40 each.
    kPartitionsOfUnits,
};
constexpr uint64_t kUnitsPerPartition = 40;

const struct Kind {
    const char* name;
    std::string encoding;
    // Of what comes before the header partition, from whose first byte its offsets count.
    size_t runIn = 0;
    // Whose units are all of one size, so that their places are counted rather than stepped to.
    bool isCounted = false;
    Layout layout = Layout::kWritten;
    // Whose units' places come from what the partitions state, an index of their own essence or its offset, rather
    // than from stepping over every unit.
    bool isStated = false;
} kKinds[] = {
    {"D-10 with AES3 sound", kD10, 0, true},
    {"MPEG-2 long-GOP with PCM",
     Pictures("960x540") + kSound + "-c:v mpeg2video -threads 1 -b:v 20M -g 12 -bf 2 -f mxf", 1000},
    {"intra MPEG-2 with PCM", Pictures("320x240") + kSound + "-c:v mpeg2video -threads 1 -g 1 -f mxf", 1000},
    {"H.264 with PCM", Pictures("960x540") + kSound + "-c:v libx264 -preset veryfast -threads 1 -g 25 -crf 10 -f mxf"},
    {"H.264 in open groups",
     Pictures("320x240") + kSound +
         "-c:v libx264 -preset veryfast -threads 1 -x264-params open-gop=1:keyint=20 -bf 3 -f mxf"},
    // Of units of one size, but whose sound alternates between two counts of samples.
    {"NTSC D-10",
     "-f lavfi -i testsrc2=s=720x512:r=30000/1001:d=6 -f lavfi -i sine=r=48000:d=6 -ac 4 -c:a pcm_s24le "
     "-c:v mpeg2video -g 1 -pix_fmt yuv422p -flags +ildct+ilme -top 0 -b:v 30M -minrate 30M -maxrate 30M "
     "-bufsize 1001000 -rc_init_occupancy 1001000 -rc_max_vbv_use 1 -rc_min_vbv_use 1 -intra_vlc 1 "
     "-non_linear_quant 1 -dc 10 -qmax 12 -f mxf_d10",
     1000},
    {"DV in OP-Atom", Pictures("720x576") + "-c:v dvvideo -pix_fmt yuv420p -f mxf_opatom", 0, true},
    // In body partitions, each with the index of the essence before it, which is already learnt where it is met.
    {"MPEG-2 long-GOP in partitions", kPartitionedMPEG2},
    {"MPEG-2 long-GOP in partitions with their index", kPartitionedMPEG2, 1000, false, Layout::kIndexWithItsEssence,
     true},
    {"D-10 in partitions", kD10, 0, false, Layout::kPartitionsOfUnits, true},
};

// The elements from the header partition on that are all in the file.
int64_t CountElements(const std::string& inBytes, size_t inRunIn)
{
    int64_t count = 0;
    for (size_t at = inRunIn; at + 17 <= inBytes.size(); ++count) {
        const uint8_t first = static_cast<uint8_t>(inBytes[at + 16]);
        size_t length = first;
        size_t head = 17;
        if (first >= 0x80) {
            length = 0;
            for (size_t index = 0; index < (first & 0x7fu); ++index)
                length = length << 8 | static_cast<uint8_t>(inBytes.at(at + 17 + index));
            head += first & 0x7f;
        }
        at += head + length;
    }
    return count;
}

// The file that the kind's encoding writes, laid out as the kind's are.
Path MakeFile(const Kind& inKind, const TemporaryFolder& inFolder)
{
    const Path written = MakeMedia("whole.mxf", inKind.encoding);
    if (inKind.layout == Layout::kWritten)
        return written;
    const std::string bytes = ReadFile(written);
    const Path laid = inFolder / "laid.mxf";
    if (inKind.layout == Layout::kIndexWithItsEssence) {
        WriteFile(laid, mxf::MoveIndexToItsEssence(bytes));
    } else {
        // The size of every unit, as the header's index states it.
        const size_t unitBytes = bytes.find(std::string_view("\x3f\x05\x00\x04", 4));
        EXPECT_NE(unitBytes, std::string::npos);
        uint64_t size = 0;
        for (size_t index = 4; index < 8; ++index)
            size = size << 8 | static_cast<uint8_t>(bytes.at(unitBytes + index));
        WriteFile(laid, mxf::SplitIntoPartitions(bytes, size, kUnitsPerPartition));
    }
    return laid;
}

int64_t StampOf(const AVPacket& inPacket)
{
    return inPacket.dts != AV_NOPTS_VALUE ? inPacket.dts : inPacket.pts;
}

// What the demuxer stamps; 0 for none, where the finder counts instead.
// The places of the pictures and the sound as a read from the start finds them. Each stream's are stamped as the first
// packet after a jump is: by its dts, or by its pts where every packet has one and starts a group, as sound and
// pictures that all start a group do, since the first after a jump may lack its dts; and counted where the demuxer
// stamps none.
struct FromStart {
    std::vector<vantrel::Place> places;
    std::set<int> presented; // the streams stamped by their pts
};

FromStart ReadFromStart(vantrel::Container& ioContainer)
{
    FromStart read;
    std::vector<vantrel::Place>& places = read.places;
    std::vector<std::pair<int64_t, int64_t>> stamps; // of each, its pts and its dts
    while (const vantrel::ffmpeg::Packet packet = ioContainer.Read()) {
        const AVMediaType type = ioContainer.GetStreams()[packet->stream_index]->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
            continue;
        places.push_back({packet->stream_index, packet->pos, 0, (packet->flags & AV_PKT_FLAG_KEY) != 0});
        stamps.emplace_back(packet->pts, packet->dts);
    }
    for (const AVStream* stream : ioContainer.GetStreams()) {
        bool isPresented = true;
        bool isStamped = false;
        for (size_t index = 0; index < places.size(); ++index) {
            if (places[index].stream == stream->index) {
                isPresented &= stamps[index].first != AV_NOPTS_VALUE && places[index].isKeyframe;
                isStamped |= stamps[index].first != AV_NOPTS_VALUE || stamps[index].second != AV_NOPTS_VALUE;
            }
        }
        if (isStamped && isPresented)
            read.presented.insert(stream->index);
        int64_t count = 0;
        for (size_t index = 0; index < places.size(); ++index) {
            const auto [pts, dts] = stamps[index];
            if (places[index].stream == stream->index)
                places[index].timestamp = !isStamped ? count++ : isPresented || dts == AV_NOPTS_VALUE ? pts : dts;
        }
    }
    return read;
}

// The first packets that a reader of the file gives from its start, as the open hands them to the finder; none where
// the file cannot be read.
std::vector<vantrel::ReadPacket> ReadOpening(const vantrel::LocalFile& inFile)
{
    try {
        vantrel::Container container(inFile);
        container.AnalyzeStreams();
        vantrel::OpeningPackets opening(container);
        while (!opening.IsEnough()) {
            const vantrel::ffmpeg::Packet packet = container.Read();
            if (!packet)
                break;
            opening.Note(*packet);
        }
        return {opening.Get().begin(), opening.Get().end()};
    } catch (const std::exception&) {
        return {};
    }
}

std::string Describe(const vantrel::Place& inPlace)
{
    return "stream " + std::to_string(inPlace.stream) + " at " + std::to_string(inPlace.position) + ", stamp " +
           std::to_string(inPlace.timestamp) + (inPlace.isKeyframe ? ", key" : "");
}

class MXFPlaces : public testing::TestWithParam<Kind> {
protected:
    // The file cut inside the value of a picture's element late in it, as a recording that stopped there.
    Path Cut(const Path& inWhole, size_t inRunIn)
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
        WriteFile(cut, std::string(inRunIn, 'r') +
                           ReadFile(inWhole).substr(0, static_cast<size_t>(pictures[pictures.size() * 4 / 5])));
        return cut;
    }

    const TemporaryFolder mFolder;
};

TEST_P(MXFPlaces, AreWhereAReadFromTheStartFindsThePackets)
{
    const Kind& kind = GetParam();
    const Path cut = Cut(MakeFile(kind, mFolder), kind.runIn);
    const vantrel::LocalFile file{tovikcore::File(cut.string())};
    vantrel::Container container(file);
    container.AnalyzeStreams();
    const std::vector<vantrel::Place> expected = ReadFromStart(container).places;

    const std::vector<vantrel::ReadPacket> opening = ReadOpening(file);
    const int64_t before = CountBytesRead();
    const auto finder = vantrel::places::MakeMXFPlaces(container, file, opening);
    ASSERT_TRUE(finder);
    const int64_t made = CountBytesRead();
    std::vector<vantrel::Place> places;
    int calls = 0;
    while (finder->FindMore(places))
        ++calls;
    const int64_t learnt = CountBytesRead() - made;
    std::cout << kind.name << ": made for " << made - before << " bytes, learnt " << places.size() << " in " << calls
              << " calls for " << learnt << " bytes of " << file.GetSize() << "\n";

    ASSERT_EQ(places.size(), expected.size());
    for (size_t index = 0; index < places.size(); ++index)
        ASSERT_EQ(Describe(places[index]), Describe(expected[index])) << index;

    // Learning reads the heads of elements and the first bytes of pictures: far less than an element's worth each. Of
    // units of one size, it reads the heads of a few. Where the partitions state where the units are, less than a key
    // and the first byte of a length of each element of the essence, which stepping over them could not.
    constexpr int64_t kMostForAPlace = 1024;
    constexpr int64_t kHeadSize = 16 + 9;
    constexpr int64_t kLeastHead = 16 + 1;
    EXPECT_LT(learnt, kind.isCounted  ? std::ssize(places) * kHeadSize / 10
                      : kind.isStated ? CountElements(ReadFile(cut), kind.runIn) * kLeastHead
                                      : std::ssize(places) * kMostForAPlace);

    // The stamps come from the packets that the open has read already: of the file's start, making it reads the heads
    // that lead to the essence, short of the end of the first picture, besides the search for the header partition
    // through a run-in of up to 64 KiB, by the proof of the end and by the finder.
    const auto picture = std::ranges::find_if(opening, [&](const vantrel::ReadPacket& inPacket) {
        return container.GetStreams()[inPacket.stream]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    });
    ASSERT_NE(picture, opening.end());
    constexpr int64_t kRunInSearch = 2 * ((int64_t{1} << 16) + 16);
    EXPECT_LT(made - before, picture->position + picture->size + kRunInSearch);
}

// A whole file's index serves every seek, and nothing needs learning.
TEST_P(MXFPlaces, AreNotLearntWhereTheFileKeepsItsIndex)
{
    const vantrel::LocalFile file{tovikcore::File(MakeMedia("whole.mxf", GetParam().encoding).string())};
    EXPECT_FALSE(vantrel::places::MakeMXFPlaces(vantrel::Container(file), file, ReadOpening(file)));
}

// After a move to a place, the next packets of its stream are those from there on, and the shift that puts the first
// one's stamp right, as a reader takes it, puts the next ones' right too.
TEST_P(MXFPlaces, MoveTheDemuxerToThePacketThere)
{
    const Kind& kind = GetParam();
    const vantrel::LocalFile file{tovikcore::File(Cut(MakeFile(kind, mFolder), kind.runIn).string())};
    vantrel::Container container(file);
    container.AnalyzeStreams();
    const std::set<int> presented = ReadFromStart(container).presented;
    const auto finder = vantrel::places::MakeMXFPlaces(container, file, ReadOpening(file));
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
            if (StampOf(*packet) == AV_NOPTS_VALUE)
                continue;
            if (!shift) {
                shift = expected.timestamp - StampOf(*packet);
                continue;
            }
            EXPECT_EQ((presented.contains(place.stream) ? packet->pts : StampOf(*packet)) + *shift, expected.timestamp);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MXFPlaces, testing::ValuesIn(kKinds), [](const testing::TestParamInfo<Kind>& inInfo) {
    std::string name = inInfo.param.name;
    std::erase_if(name, [](char inCharacter) { return !std::isalnum(inCharacter); });
    return name;
});

// Writes a number over the file's bytes as the file states it, most significant byte first.
void State(std::string& ioBytes, size_t inAt, uint64_t inValue, int inByteCount)
{
    for (int index = 0; index < inByteCount; ++index)
        ioBytes.at(inAt + static_cast<size_t>(index)) = static_cast<char>(inValue >> 8 * (inByteCount - 1 - index));
}

// Where the value of the element whose key starts so starts.
size_t FindValue(const std::string& inBytes, std::string_view inKey)
{
    const size_t key = inBytes.find(inKey);
    EXPECT_NE(key, std::string::npos);
    return key + 17 + (inBytes.at(key + 16) & 0x7f);
}

// Sizes and offsets that a damaged file states past its end, or past what a signed number holds, are refused: the
// finder finds none of the places that they would give, and where the file still says enough, finds them as before.
TEST(MXFPlacesStated, PastTheFileAreRefused)
{
    using namespace std::string_view_literals;
    const TemporaryFolder folder;
    const auto cut = [&](const std::string& inEncoding) {
        const std::string bytes = ReadFile(MakeMedia("whole.mxf", inEncoding));
        return bytes.substr(0, bytes.size() * 4 / 5);
    };
    const std::string constant = cut(kKinds[0].encoding);
    const std::string atom = cut(std::ranges::find(kKinds, std::string("DV in OP-Atom"), &Kind::name)->encoding);
    // Of body partitions each with the index of its own essence, the second of them and its index, which the demuxer
    // does not read as it opens the file.
    const std::string partitioned = [&] {
        const std::string laid = mxf::MoveIndexToItsEssence(ReadFile(MakeMedia("whole.mxf", kPartitionedMPEG2)));
        return laid.substr(0, laid.size() * 4 / 5);
    }();
    constexpr std::string_view kBodyKey = "\x06\x0e\x2b\x34\x02\x05\x01\x01\x0d\x01\x02\x01\x01\x03"sv;
    const size_t second = partitioned.find(kBodyKey, FindValue(partitioned, kBodyKey));
    const size_t body = FindValue(partitioned.substr(second), kBodyKey) + second;
    // The count of the index's entries, and the offset in the essence of its hundredth unit, each of 15 bytes.
    const size_t entries = partitioned.find("\x3f\x0a"sv, body) + 4;
    const size_t hundredth = entries + 8 + 100 * 15 + 3;
    const size_t header = FindValue(constant, "\x06\x0e\x2b\x34\x02\x05\x01\x01\x0d\x01\x02\x01\x01\x02"sv);
    // An index table segment's constant size of unit, its tag and its length.
    const size_t unitBytes = constant.find("\x3f\x05\x00\x04"sv, header) + 4;
    // The one element that holds every picture, whose length is stated in eight bytes.
    const size_t allPictures = FindValue(atom, "\x06\x0e\x2b\x34\x01\x02\x01\x01\x0d\x01\x03\x01\x18"sv) - 8;

    const auto learn = [&](const std::string& inBytes) {
        const Path path = folder / "whole.mxf";
        WriteFile(path, inBytes);
        const vantrel::LocalFile file{tovikcore::File(path.string())};
        std::vector<vantrel::Place> places;
        for (const auto finder = vantrel::places::MakeMXFPlaces(vantrel::Container(file), file, ReadOpening(file));
             finder && finder->FindMore(places);) {
        }
        return places;
    };
    const std::map<const std::string*, std::vector<vantrel::Place>> before = {{&constant, learn(constant)},
                                                                              {&partitioned, learn(partitioned)}};
    for (const auto& [bytes, places] : before)
        ASSERT_GT(places.size(), 100u);

    const struct {
        const char* name;
        const std::string& bytes;
        size_t at;
        uint64_t value;
        int byteCount;
        bool findsAll;
    } cases[] = {
        {"header metadata of 2^63 bytes", constant, header + 32, uint64_t{1} << 63, 8, false},
        {"header metadata of 2^64 - 1 bytes", constant, header + 32, ~uint64_t{0}, 8, false},
        {"an index of 2^63 bytes", constant, header + 40, uint64_t{1} << 63, 8, false},
        {"an index past the file", constant, header + 40, constant.size(), 8, false},
        {"a unit of 2^32 - 1 bytes", constant, unitBytes, ~uint32_t{0}, 4, true},
        {"an element of 2^63 bytes", atom, allPictures, uint64_t{1} << 63, 8, false},
        {"an element of 2^64 - 1 bytes", atom, allPictures, ~uint64_t{0}, 8, false},
        // Stepped over as where the partition states no index.
        {"a body partition's index of 2^63 bytes", partitioned, body + 40, uint64_t{1} << 63, 8, true},
        {"a body partition's index past the file", partitioned, body + 40, partitioned.size(), 8, true},
        {"a body partition at 2^63 in the essence", partitioned, body + 52, uint64_t{1} << 63, 8, true},
        {"more index entries than the segment holds", partitioned, entries, ~uint32_t{0}, 4, true},
        {"a unit at 2^63 in the essence", partitioned, hundredth, uint64_t{1} << 63, 8, true},
        {"a unit at 2^64 - 1 in the essence", partitioned, hundredth, ~uint64_t{0}, 8, true},
    };
    for (const auto& [name, bytes, at, value, byteCount, findsAll] : cases) {
        SCOPED_TRACE(name);
        std::string stated = bytes;
        State(stated, at, value, byteCount);
        const Path path = folder / "stated.mxf";
        WriteFile(path, stated);
        const vantrel::LocalFile file{tovikcore::File(path.string())};
        std::optional<vantrel::Container> container;
        try {
            container.emplace(file);
        } catch (const std::exception&) {
            EXPECT_FALSE(findsAll);
            continue;
        }
        const auto finder = vantrel::places::MakeMXFPlaces(*container, file, ReadOpening(file));
        std::vector<vantrel::Place> places;
        while (finder && finder->FindMore(places)) {
        }
        if (findsAll) {
            const std::vector<vantrel::Place>& expected = before.at(&bytes);
            ASSERT_EQ(places.size(), expected.size());
            for (size_t index = 0; index < places.size(); ++index)
                EXPECT_EQ(Describe(places[index]), Describe(expected[index]));
        } else {
            EXPECT_THAT(places, testing::IsEmpty());
        }
    }
}

} // namespace
} // namespace nuvexatest
