// Where the packets of a Matroska file without Cues lie, as its clusters' and blocks' heads say, against what the
// demuxer gives a read from the file's start.
#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/file/ends/Kinds.h"
#include "libs/medialink/file/places/Kinds.h"
#include "tests/medialink/MediaLayer.h"
#include "tests/support/Commands.h"
#include "tests/support/Folders.h"

#include <gmock/gmock.h>

#include <ranges>
#include <set>

namespace nuvexatest {
namespace {

using vantrel::Place;

const std::string kSource = "-f lavfi -i testsrc2=s=1920x1080:r=25:d=6 -f lavfi -i sine=r=48000:d=6 ";
const std::string kH264 = "-c:v libx264 -preset ultrafast -g 25 -bf 2 -c:a aac ";
const std::string kPiped = kSource + kH264 + "-f matroska - >";

// Each place as stream, position, stamp and whether it is a keyframe, which the failures print.
using PlaceFields = std::tuple<int, int64_t, int64_t, bool>;

std::vector<PlaceFields> ToFields(const std::vector<Place>& inPlaces)
{
    std::vector<PlaceFields> fields;
    for (const Place& place : inPlaces)
        fields.emplace_back(place.stream, place.position, place.timestamp, place.isKeyframe);
    return fields;
}

int64_t StampOf(const AVPacket& inPacket)
{
    return inPacket.dts != AV_NOPTS_VALUE ? inPacket.dts : inPacket.pts;
}

// A read from the file's start: each packet's place with the stamp that the block gives it, and its size; and where
// each cluster starts, as the demuxer's index holds it.
struct FromStart {
    std::vector<Place> places;
    std::vector<int> sizes;
    std::vector<int64_t> clusters;
};

FromStart ReadFromStart(const vantrel::LocalFile& inFile)
{
    vantrel::Container container(inFile);
    container.AnalyzeStreams();
    FromStart read;
    while (const vantrel::ffmpeg::Packet packet = container.Read()) {
        read.places.push_back({packet->stream_index, packet->pos, packet->pts, (packet->flags & AV_PKT_FLAG_KEY) != 0});
        read.sizes.push_back(packet->size);
    }
    std::set<int64_t> clusters;
    for (AVStream* stream : container.GetStreams()) {
        for (int index = 0; index < avformat_index_get_entries_count(stream); ++index)
            clusters.insert(avformat_index_get_entry(stream, index)->pos);
    }
    read.clusters.assign(clusters.begin(), clusters.end());
    return read;
}

struct Found {
    std::vector<Place> places;
    std::vector<std::pair<int64_t, int64_t>> calls; // the first and the last place that each call found
    int64_t bytesRead = 0;
};

Found FindAll(vantrel::PlaceFinder& ioFinder)
{
    Found found;
    const int64_t before = CountBytesRead();
    for (bool more = true; more;) {
        const size_t known = found.places.size();
        more = ioFinder.FindMore(found.places);
        if (found.places.size() > known)
            found.calls.emplace_back(found.places[known].position, found.places.back().position);
    }
    found.bytesRead = CountBytesRead() - before;
    return found;
}

std::unique_ptr<vantrel::PlaceFinder> MakeFinder(const vantrel::LocalFile& inFile)
{
    vantrel::Container container(inFile);
    container.AnalyzeStreams();
    return vantrel::places::MakeMatroskaPlaces(container, inFile);
}

class MatroskaPlaces : public testing::Test {
protected:
    Path Write(const std::string& inName, const std::string& inBytes) const
    {
        const Path path = mFolder / inName;
        WriteFile(path, inBytes);
        return path;
    }

    // Cut through the middle of the last picture that is not a keyframe.
    Path Cut(const std::string& inName, const Path& inWhole) const
    {
        const vantrel::LocalFile file{tovikcore::File(inWhole.string())};
        const FromStart read = ReadFromStart(file);
        const auto last = std::find_if(read.places.rbegin(), read.places.rend(),
                                       [](const Place& inPlace) { return inPlace.stream == 0 && !inPlace.isKeyframe; });
        EXPECT_NE(last, read.places.rend());
        const auto index = static_cast<size_t>(std::distance(last, read.places.rend()) - 1);
        EXPECT_GT(last->position, read.clusters.at(read.clusters.size() / 2));
        return Write(inName, ReadFile(inWhole).substr(0, static_cast<size_t>(last->position + read.sizes[index] / 2)));
    }

    const TemporaryFolder mFolder;
};

// Each cluster's size made unknown, as a writer to a pipe that keeps no cluster in memory writes it.
std::string WithClustersOfUnknownSize(const std::string& inBytes, const std::vector<int64_t>& inClusters)
{
    std::string bytes = inBytes;
    for (const int64_t cluster : inClusters) {
        const auto at = static_cast<size_t>(cluster) + 4;
        const int length = std::countl_zero(static_cast<uint8_t>(bytes[at])) + 1;
        bytes[at] = static_cast<char>(0xff >> (length - 1));
        for (int index = 1; index < length; ++index)
            bytes[at + index] = '\xff';
    }
    return bytes;
}

TEST_F(MatroskaPlaces, FindsWhereAReadFromTheStartPutsEachPacket)
{
    const Path piped = MakeMedia("piped.mkv", kPiped);
    const Path indexed = MakeMedia("indexed.mkv", kSource + kH264);
    const Path pipedCut = Cut("piped-cut.mkv", piped);
    const vantrel::LocalFile pipedFile{tovikcore::File(piped.string())};
    const std::string unknown = WithClustersOfUnknownSize(ReadFile(piped), ReadFromStart(pipedFile).clusters);

    const struct {
        const char* name;
        Path file;
    } files[] = {
        {"written to a pipe", piped},
        {"written to a pipe and cut", pipedCut},
        {"with clusters of unknown size", Write("unknown.mkv", unknown)},
        {"with clusters of unknown size, cut", Write("unknown-cut.mkv", unknown.substr(0, ReadFile(pipedCut).size()))},
        {"cut before its Cues", Cut("indexed-cut.mkv", indexed)},
        // Every picture's block is in a group, which names the block that a picture refers to.
        {"of pictures with alpha",
         MakeMedia("alpha.webm",
                   "-f lavfi -i testsrc2=s=64x48:r=25:d=3,format=yuva420p -c:v libvpx -g 10 -auto-alt-ref 0 "
                   "-f webm - >")},
        // Its blocks' stamps are the codec's delay earlier than the clusters say.
        {"of sound that states its codec's delay",
         MakeMedia("opus.webm",
                   "-f lavfi -i testsrc2=s=64x48:r=30:d=3 -f lavfi -i sine=r=44100:d=3 -c:v libvpx-vp9 -g 7 "
                   "-c:a libopus -f webm - >")},
        {"of three streams of stand-alone pictures and samples",
         MakeMedia("mjpeg.mkv",
                   "-f lavfi -i testsrc2=s=64x48:r=24000/1001:d=3 -f lavfi -i sine=r=44100:d=3 -f lavfi -i "
                   "sine=r=8000:f=300:d=3 -map 0 -map 1 -map 2 -c:v mjpeg -c:a pcm_s16le -f matroska - >")},
        {"with more blocks in a cluster than a call learns",
         MakeMedia("blocks.mkv", "-f lavfi -i sine=r=48000:samples_per_frame=64:d=2 -c:a pcm_s16le "
                                 "-cluster_size_limit 10000000 -cluster_time_limit 100000 -f matroska - >")},
    };
    for (const auto& [name, path] : files) {
        SCOPED_TRACE(name);
        const vantrel::LocalFile file{tovikcore::File(path.string())};
        const FromStart read = ReadFromStart(file);
        const std::unique_ptr<vantrel::PlaceFinder> finder = MakeFinder(file);
        ASSERT_TRUE(finder);
        const Found found = FindAll(*finder);
        EXPECT_THAT(ToFields(found.places), testing::ElementsAreArray(ToFields(read.places)));
        // A call learns no more than one cluster, from the heads of its elements only.
        for (const auto& [first, last] : found.calls)
            EXPECT_EQ(std::ranges::upper_bound(read.clusters, first), std::ranges::upper_bound(read.clusters, last));
        EXPECT_LE(found.bytesRead, std::ssize(read.places) * 256 + std::ssize(read.clusters) * 256 + 4096);
    }
}

// A file whose Cues serve every seek is left to the demuxer; one whose Cues are gone or were never written is not.
TEST_F(MatroskaPlaces, IsMadeWhereTheCuesDoNotServeEverySeek)
{
    const std::string small = "-f lavfi -i testsrc2=s=64x48:r=25:d=2 -f lavfi -i sine=r=48000:d=2 -c:v libx264 -g 10 ";
    const Path indexed = MakeMedia("indexed.mkv", small);
    const std::string bytes = ReadFile(indexed);
    const struct {
        const char* name;
        Path file;
        bool isMade;
    } files[] = {
        {"with Cues after its clusters", indexed, false},
        {"with Cues before its clusters", MakeMedia("front.mkv", small + "-cues_to_front 1"), false},
        {"with Cues before its clusters, cut", Cut("front-cut.mkv", MakeMedia("front.mkv", small + "-cues_to_front 1")),
         true},
        {"with Cues after its clusters, cut", Cut("cut.mkv", indexed), true},
        {"with Cues after its clusters and more", Write("more.mkv", bytes + std::string(100, '\0')), false},
        {"written to a pipe", MakeMedia("piped.mkv", small + "-f matroska - >"), true},
        {"written without Cues",
         MakeMedia("bare.webm",
                   small + "-c:v libvpx -an -cues_to_front 0 -reserve_index_space 0 -f webm -write_crc32 0 - >"),
         true},
    };
    for (const auto& [name, path, isMade] : files) {
        const vantrel::LocalFile file{tovikcore::File(path.string())};
        EXPECT_EQ(MakeFinder(file) != nullptr, isMade) << name;
    }
}

// The demuxer, told where the places are, comes down on each: the next packet of the stream is the one there, stamped
// as a read from the start stamps it, whether it reads every stream or one alone. It reads the cluster that holds the
// place, and nothing after it, also where the place is the last one known.
TEST_F(MatroskaPlaces, PutsTheDemuxerAtEachPlace)
{
    const vantrel::LocalFile file{tovikcore::File(Cut("cut.mkv", MakeMedia("piped.mkv", kPiped)).string())};
    const FromStart read = ReadFromStart(file);
    const std::unique_ptr<vantrel::PlaceFinder> finder = MakeFinder(file);
    ASSERT_TRUE(finder);
    const Found found = FindAll(*finder);
    for (const bool readsAlone : {false, true}) {
        vantrel::Container container(file);
        container.AnalyzeStreams();
        for (size_t index = 0; index < found.places.size(); ++index) {
            const Place& place = found.places[index];
            if (!place.isKeyframe || (place.stream == 1 && index % 7 != 0))
                continue;
            SCOPED_TRACE(testing::PrintToString(ToFields({place})) + (readsAlone ? ", read alone" : ""));
            for (AVStream* stream : container.GetStreams())
                stream->discard = readsAlone && stream->index != place.stream ? AVDISCARD_ALL : AVDISCARD_DEFAULT;
            // As far as a keeper learns for a seek to this place: to the end of the cluster that holds it.
            const auto nextCluster = std::ranges::upper_bound(read.clusters, place.position);
            const auto known =
                std::span(found.places)
                    .first(static_cast<size_t>(nextCluster == read.clusters.end()
                                                   ? std::ssize(found.places)
                                                   : std::ranges::count_if(found.places, [&](const Place& inOther) {
                                                         return inOther.position < *nextCluster;
                                                     })));
            const int64_t before = CountBytesRead();
            ASSERT_TRUE(finder->MoveTo(container, place, known));
            vantrel::ffmpeg::Packet packet = container.Read();
            while (packet && packet->stream_index != place.stream)
                packet = container.Read();
            ASSERT_TRUE(packet);
            EXPECT_EQ(packet->pos, place.position);
            EXPECT_EQ(StampOf(*packet), place.timestamp);
            // The demuxer reads ahead by its buffer's size.
            const int64_t clusterEnd =
                nextCluster == read.clusters.end() ? static_cast<int64_t>(file.GetSize()) : *nextCluster;
            EXPECT_LE(CountBytesRead() - before, clusterEnd - *std::prev(nextCluster) + (128 << 10));
        }
    }
}

// Positions of 2^63 and more, and sizes past the file's end, are refused before they are added to an offset: the seek
// head's positions of Cues and of another seek head, the segment's size and a cluster's.
TEST_F(MatroskaPlaces, RefusesPositionsAndSizesPastTheFile)
{
    using namespace std::string_literals;
    const std::string piped = ReadFile(MakeMedia("piped.mkv", kPiped));
    const size_t seekHead = piped.find("\x11\x4d\x9b\x74");
    // Its size is of one byte; the Info's ID stands in it too.
    ASSERT_TRUE(piped.at(seekHead + 4) & 0x80);
    const size_t info = piped.find("\x15\x49\xa9\x66", seekHead + 5 + (piped[seekHead + 4] & 0x7f));
    ASSERT_LT(info, 1000u);
    const std::string seeks = "\x4d\xbb\x92\x53\xab\x84\x1c\x53\xbb\x6b\x53\xac\x88\x80\0\0\0\0\0\0\x10"s +
                              "\x4d\xbb\x92\x53\xab\x84\x11\x4d\x9b\x74\x53\xac\x88\xff\xff\xff\xff\xff\xff\xff\xf0"s;
    std::string head = "\x11\x4d\x9b\x74"s + static_cast<char>(0x80 | seeks.size()) + seeks;
    // A void element fills the rest, with a size of two bytes.
    const size_t fill = info - seekHead - head.size() - 3;
    head += "\xec"s + static_cast<char>(0x40 | fill >> 8) + static_cast<char>(fill & 0xff) + std::string(fill, '\0');
    std::string bytes = piped.substr(0, seekHead) + head + piped.substr(info);
    // The segment's size of eight bytes, unknown as the writer left it, made the largest that it can state.
    ASSERT_EQ(bytes.substr(seekHead - 8, 8), "\x01\xff\xff\xff\xff\xff\xff\xff"s);
    bytes[seekHead - 1] = '\xfe';
    const vantrel::LocalFile file{tovikcore::File(Write("stated.mkv", bytes).string())};
    const FromStart read = ReadFromStart(file);

    // The last cluster's size made as large.
    const size_t last = static_cast<size_t>(read.clusters.back()) + 4;
    std::string cluster = bytes;
    cluster.replace(last, static_cast<size_t>(std::countl_zero(static_cast<uint8_t>(bytes[last]))) + 1,
                    "\x01\xff\xff\xff\xff\xff\xff\xfe"s);
    const vantrel::LocalFile clusterFile{tovikcore::File(Write("cluster.mkv", cluster).string())};

    for (const vantrel::LocalFile* stated : {&file, &clusterFile}) {
        SCOPED_TRACE(stated->GetPath().UTF8Path());
        EXPECT_FALSE(vantrel::ends::MakeMatroskaEnd(*stated)->ProvesWriterFinished());
        const std::unique_ptr<vantrel::PlaceFinder> finder = MakeFinder(*stated);
        ASSERT_TRUE(finder);
        const Found found = FindAll(*finder);
        EXPECT_THAT(ToFields(found.places), testing::ElementsAreArray(ToFields(ReadFromStart(*stated).places)));
    }
}

} // namespace
} // namespace nuvexatest
