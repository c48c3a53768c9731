// Where the packets of a Matroska file without Cues that serve every seek lie, as its clusters' and blocks' heads say,
// and the Cues that a cut left before the clusters, against what the demuxer gives a read from the file's start.
#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/file/EBML.h"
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
// With room kept before the clusters, where the writer puts the Cues once it has finished: a cue point for each
// keyframe, every second.
const std::string kFrontCues = "-f lavfi -i testsrc2=s=320x240:r=25:d=20 -f lavfi -i sine=r=48000:d=20 -c:v libx264 "
                               "-preset ultrafast -g 25 -bf 2 -c:a aac -reserve_index_space 4096 ";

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

// What the finder made for the file learns, and what making it and learning read after the demuxer's open. None where
// none is made.
std::optional<Found> MakeAndFindAll(const vantrel::LocalFile& inFile)
{
    vantrel::Container container(inFile);
    container.AnalyzeStreams();
    const int64_t before = CountBytesRead();
    const std::unique_ptr<vantrel::PlaceFinder> finder = vantrel::places::MakeMatroskaPlaces(container, inFile);
    if (!finder)
        return std::nullopt;
    Found found = FindAll(*finder);
    found.bytesRead = CountBytesRead() - before;
    return found;
}

// The places that a read from the start gives at the positions of those found, in the file's order.
std::vector<Place> AtPositionsOf(const std::vector<Place>& inRead, const std::vector<Place>& inFound)
{
    std::set<int64_t> positions;
    for (const Place& place : inFound)
        positions.insert(place.position);
    std::vector<Place> places;
    std::ranges::copy_if(inRead, std::back_inserter(places),
                         [&](const Place& inPlace) { return positions.contains(inPlace.position); });
    return places;
}

// Where a number's data stands in the file.
struct Field {
    size_t at = 0;
    size_t size = 0;
};

// The Cues before the clusters, and where each cue point's numbers stand, found by the heads of the elements above
// them.
struct CueFields {
    size_t cuesAt = 0;  // the element's first byte
    size_t cuesEnd = 0; // where the clusters start
    std::string data;   // of the Cues
    struct Point {
        Field time;
        Field cluster;
        Field relative;
    };
    std::vector<Point> points;
};

template <typename Visit>
void ForEachElement(std::span<const uint8_t> inBytes, size_t inAt, size_t inEnd, const Visit& inVisit)
{
    while (inAt < inEnd) {
        const std::optional<vantrel::ebml::Head> head = vantrel::ebml::ReadHead(inBytes.first(inEnd), inAt);
        ASSERT_TRUE(head);
        inVisit(head->id, inAt, Field{inAt + head->length, static_cast<size_t>(head->size)});
        inAt += head->length + static_cast<size_t>(head->size);
    }
}

CueFields FindCueFields(const std::string& inBytes)
{
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(inBytes.data()), inBytes.size());
    const std::optional<vantrel::ebml::Head> header = vantrel::ebml::ReadHead(bytes, 0);
    const size_t segmentAt = header->length + header->size;
    const size_t dataAt = segmentAt + vantrel::ebml::ReadHead(bytes, segmentAt)->length;
    CueFields fields;
    bool isInClusters = false;
    ForEachElement(bytes, dataAt, bytes.size(), [&](uint32_t inID, size_t inAt, Field inData) {
        if (inID == 0x1F43B675 && !isInClusters) {
            fields.cuesEnd = inAt;
            isInClusters = true;
        }
        if (inID != 0x1C53BB6B || isInClusters)
            return;
        fields.cuesAt = inAt;
        fields.data = inBytes.substr(inData.at, inData.size);
        ForEachElement(bytes, inData.at, inData.at + inData.size, [&](uint32_t inPoint, size_t, Field inPointData) {
            if (inPoint != 0xBB)
                return;
            CueFields::Point& point = fields.points.emplace_back();
            ForEachElement(bytes, inPointData.at, inPointData.at + inPointData.size,
                           [&](uint32_t inChild, size_t, Field inValue) {
                               if (inChild == 0xB3)
                                   point.time = inValue;
                               if (inChild != 0xB7)
                                   return;
                               ForEachElement(bytes, inValue.at, inValue.at + inValue.size,
                                              [&](uint32_t inPosition, size_t, Field inNumber) {
                                                  if (inPosition == 0xF1)
                                                      point.cluster = inNumber;
                                                  else if (inPosition == 0xF0)
                                                      point.relative = inNumber;
                                              });
                           });
        });
    });
    return fields;
}

// A number one more, as long as it takes as many bytes.
std::string WithOneMore(const std::string& inBytes, Field inField)
{
    std::string bytes = inBytes;
    size_t at = inField.at + inField.size;
    while (at > inField.at && bytes[--at] == '\xff')
        bytes[at] = '\0';
    EXPECT_NE(static_cast<uint8_t>(bytes[at]), 0xff);
    ++bytes[at];
    return bytes;
}

// An element with a size of eight bytes.
std::string Element(const std::string& inID, const std::string& inData)
{
    std::string element = inID + '\x01';
    for (int shift = 48; shift >= 0; shift -= 8)
        element += static_cast<char>(inData.size() >> shift & 0xff);
    return element + inData;
}

std::string EightBytes(uint64_t inValue)
{
    std::string bytes;
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes += static_cast<char>(inValue >> shift & 0xff);
    return bytes;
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

// A file whose Cues serve every seek is left to the demuxer; one whose Cues are gone or were never written is not, nor
// one whose Cues before the clusters name clusters that a cut took, or whose last one does not hold what they say.
TEST_F(MatroskaPlaces, IsMadeWhereTheCuesDoNotServeEverySeek)
{
    const std::string small = "-f lavfi -i testsrc2=s=64x48:r=25:d=2 -f lavfi -i sine=r=48000:d=2 -c:v libx264 -g 10 ";
    const Path indexed = MakeMedia("indexed.mkv", small);
    const std::string bytes = ReadFile(indexed);
    const Path front = MakeMedia("front.mkv", small + "-cues_to_front 1");
    const std::string frontBytes = ReadFile(front);
    // The last cluster that the Cues name, and the keyframe that they name in it.
    const vantrel::LocalFile frontFile{tovikcore::File(front.string())};
    const FromStart read = ReadFromStart(frontFile);
    const auto lastKeyframe = std::ranges::find_if(read.places | std::views::reverse, [](const Place& inPlace) {
        return inPlace.isKeyframe && inPlace.stream == 0;
    });
    ASSERT_NE(lastKeyframe, read.places.rend());
    const auto lastKeyframeIndex = static_cast<size_t>(std::distance(lastKeyframe, read.places.rend()) - 1);
    const size_t lastCluster =
        static_cast<size_t>(*std::prev(std::ranges::upper_bound(read.clusters, lastKeyframe->position)));
    const struct {
        const char* name;
        Path file;
        bool isMade;
    } files[] = {
        {"with Cues after its clusters", indexed, false},
        {"with Cues before its clusters", front, false},
        // Every cluster that they name is in the file, and the demuxer reads on from the last.
        {"with Cues before its clusters, cut after the last that they name", Cut("front-cut.mkv", front), false},
        {"with Cues before its clusters, cut inside the keyframe that they name last",
         Write("front-keyframe.mkv",
               frontBytes.substr(0, static_cast<size_t>(lastKeyframe->position + read.sizes[lastKeyframeIndex] / 2))),
         true},
        {"with Cues before its clusters, cut before the last that they name",
         Write("front-cluster.mkv", frontBytes.substr(0, lastCluster - 1)), true},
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

// The places of a file with Cues before its clusters are where a read from the start puts packets, as it stamps them:
// every keyframe of the picture, and every packet from the cluster that it steps from. Learning them reads the
// elements before the clusters, a few heads of each cluster that the Cues name, and those of every block from there, a
// few times the bytes of each; stepping over every block, which reads a head of each, could not.
void ExpectCuedPlaces(const Found& inFound, const FromStart& inRead, int64_t inCuePoints, int64_t inStepsFrom)
{
    EXPECT_THAT(ToFields(inFound.places),
                testing::ElementsAreArray(ToFields(AtPositionsOf(inRead.places, inFound.places))));
    std::vector<Place> wanted;
    std::ranges::copy_if(inRead.places, std::back_inserter(wanted), [&](const Place& inPlace) {
        return inPlace.position >= inStepsFrom || (inPlace.stream == 0 && inPlace.isKeyframe);
    });
    EXPECT_THAT(ToFields(inFound.places), testing::IsSupersetOf(ToFields(wanted)));
    const int64_t bound = inRead.clusters.front() + inCuePoints * 256 + std::ssize(wanted) * 64;
    EXPECT_LE(inFound.bytesRead, bound);
    EXPECT_LT(bound, std::ssize(inRead.places) * 32);
}

// A cut file whose writer put its Cues before the clusters: the places of each cluster that they name, as far as its
// keyframe and first sound, and from the last one that holds what they say every packet, as a read from the start
// gives them. Cut after a cue point or inside the keyframe that it names, or with a point that names a cluster where
// there is none, a block where none starts, or a time before its cluster's, whose cluster is then stepped over from
// the one before. It reads less than the heads of every block.
TEST_F(MatroskaPlaces, TakesThePlacesThatTheCuesNameAndStepsOnFromTheLastThatHolds)
{
    const Path wholePath = MakeMedia("front.mkv", kFrontCues);
    const std::string whole = ReadFile(wholePath);
    const vantrel::LocalFile wholeFile{tovikcore::File(wholePath.string())};
    const FromStart wholeRead = ReadFromStart(wholeFile);
    const CueFields fields = FindCueFields(whole);
    // The clusters that the cue points name, as the demuxer reads the Cues.
    std::vector<int64_t> cued;
    {
        const vantrel::Container container(wholeFile);
        AVStream* stream = container.GetStreams()[0];
        for (int index = 0; index < avformat_index_get_entries_count(stream); ++index)
            cued.push_back(avformat_index_get_entry(stream, index)->pos);
    }
    ASSERT_EQ(cued.size(), fields.points.size());
    ASSERT_GE(cued.size(), 10u);
    const size_t last = cued.size() * 4 / 5;
    const auto pictureIn = [&](int64_t inFrom, int64_t inTo, bool inIsKeyframe) {
        const auto found = std::ranges::find_if(wholeRead.places, [&](const Place& inPlace) {
            return inPlace.stream == 0 && inPlace.isKeyframe == inIsKeyframe && inPlace.position > inFrom &&
                   inPlace.position < inTo;
        });
        EXPECT_NE(found, wholeRead.places.end());
        const auto index = static_cast<size_t>(found - wholeRead.places.begin());
        return static_cast<size_t>(found->position + wholeRead.sizes[index] / 2);
    };
    const std::string afterCue = whole.substr(0, pictureIn(cued[last], cued[last + 1], false));
    const CueFields::Point& point = fields.points[last - 1];
    std::string earlyTime = afterCue;
    std::fill_n(earlyTime.begin() + static_cast<ptrdiff_t>(point.time.at), point.time.size, '\0');

    const struct {
        const char* name;
        std::string bytes;
        size_t stepsFrom; // the cue point from whose cluster on every packet is found
    } files[] = {
        {"cut inside a picture after a cue point", afterCue, last},
        {"cut inside the keyframe that a cue point names", whole.substr(0, pictureIn(cued[last], cued[last + 1], true)),
         last - 1},
        {"whose cue point names a cluster where there is none", WithOneMore(afterCue, point.cluster), last - 2},
        {"whose cue point names a block where none starts", WithOneMore(afterCue, point.relative), last - 2},
        {"whose cue point's time comes before its cluster's", earlyTime, last - 2},
    };
    for (const auto& [name, bytes, stepsFrom] : files) {
        SCOPED_TRACE(name);
        const vantrel::LocalFile file{tovikcore::File(Write("cut.mkv", bytes).string())};
        const FromStart read = ReadFromStart(file);
        const std::optional<Found> found = MakeAndFindAll(file);
        ASSERT_TRUE(found);
        ExpectCuedPlaces(*found, read, std::ssize(cued), cued[stepsFrom]);
    }
}

// Cue points that state a cluster at 2^63 and more, past the file, which an offset added to the segment's start would
// bring round into the file, are passed over, and the Cues no longer prove that they lead to every keyframe; one that
// states a block at such a distance into its cluster names none that is there.
TEST_F(MatroskaPlaces, PassesOverCuePointsPastTheFile)
{
    using namespace std::string_literals;
    const Path wholePath = MakeMedia("front.mkv", kFrontCues);
    const vantrel::LocalFile wholeFile{tovikcore::File(wholePath.string())};
    const std::string whole = ReadFile(wholePath);
    // Cut after the last keyframe, so that every cluster that the Cues name is in the file.
    const Path cutPath = Cut("cut.mkv", wholePath);
    const std::string cut = ReadFile(cutPath);
    const vantrel::LocalFile cutFile{tovikcore::File(cutPath.string())};
    const FromStart cutRead = ReadFromStart(cutFile);
    const CueFields fields = FindCueFields(whole);
    const CueFields::Point& lastPoint = fields.points.back();
    const std::string lastTime = whole.substr(lastPoint.time.at, lastPoint.time.size);
    const std::string lastCluster = whole.substr(lastPoint.cluster.at, lastPoint.cluster.size);

    // The Cues, with one more point, and a void element after them that fills the room left.
    const auto withPoint = [&](const std::string& inCluster, const std::string& inRelative) {
        const std::string positions = Element("\xf7"s, "\x01"s) + Element("\xf1"s, inCluster) +
                                      (inRelative.empty() ? ""s : Element("\xf0"s, inRelative));
        std::string cues =
            Element("\x1c\x53\xbb\x6b"s,
                    fields.data + Element("\xbb"s, Element("\xb3"s, lastTime) + Element("\xb7"s, positions)));
        const size_t room = fields.cuesEnd - fields.cuesAt;
        EXPECT_GE(room, cues.size() + 9);
        return cut.substr(0, fields.cuesAt) + cues + Element("\xec"s, std::string(room - cues.size() - 9, '\0')) +
               cut.substr(fields.cuesEnd);
    };
    EXPECT_FALSE(MakeFinder(wholeFile));
    EXPECT_FALSE(MakeFinder(cutFile));
    // The clusters stand where they stood.
    const std::vector<int64_t>& clusters = cutRead.clusters;
    const struct {
        const char* name;
        std::string bytes;
        int64_t stepsFrom;
    } files[] = {
        {"with a point at 2^63", withPoint(EightBytes(uint64_t{1} << 63), ""), clusters.back()},
        {"with a point at 2^64 - 1", withPoint(EightBytes(~uint64_t{0}), ""), clusters.back()},
        {"with a point in the last cluster, 2^64 - 1 into it", withPoint(lastCluster, EightBytes(~uint64_t{0})),
         clusters.end()[-2]},
    };
    for (const auto& [name, bytes, stepsFrom] : files) {
        SCOPED_TRACE(name);
        const std::optional<Found> found =
            MakeAndFindAll(vantrel::LocalFile(tovikcore::File(Write("stated.mkv", bytes).string())));
        ASSERT_TRUE(found);
        ExpectCuedPlaces(*found, cutRead, std::ssize(fields.points) + 1, stepsFrom);
    }
}

// The demuxer, told where the places are, comes down on each: the next packet of the stream is the one there, stamped
// as a read from the start stamps it, whether it reads every stream or one alone. It reads the cluster that holds the
// place, and nothing after it, also where the place is the last one known.
void ExpectToPutTheDemuxerAtEachPlace(const vantrel::LocalFile& inFile)
{
    const FromStart read = ReadFromStart(inFile);
    const std::unique_ptr<vantrel::PlaceFinder> finder = MakeFinder(inFile);
    ASSERT_TRUE(finder);
    const Found found = FindAll(*finder);
    for (const bool readsAlone : {false, true}) {
        vantrel::Container container(inFile);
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
                nextCluster == read.clusters.end() ? static_cast<int64_t>(inFile.GetSize()) : *nextCluster;
            EXPECT_LE(CountBytesRead() - before, clusterEnd - *std::prev(nextCluster) + (128 << 10));
        }
    }
}

// In a cut file written to a pipe, and in one whose Cues before the clusters name clusters that the cut took.
TEST_F(MatroskaPlaces, PutsTheDemuxerAtEachPlace)
{
    // Cut inside a picture after the cluster at four fifths, whose Cues name it and the later ones.
    const Path front = MakeMedia("front.mkv", kFrontCues);
    const FromStart frontRead = ReadFromStart(vantrel::LocalFile(tovikcore::File(front.string())));
    const int64_t cluster = frontRead.clusters.at(frontRead.clusters.size() * 4 / 5);
    const auto picture = std::ranges::find_if(frontRead.places, [&](const Place& inPlace) {
        return inPlace.stream == 0 && !inPlace.isKeyframe && inPlace.position > cluster;
    });
    const int64_t frontEnd =
        picture->position + frontRead.sizes[static_cast<size_t>(picture - frontRead.places.begin())] / 2;
    for (const Path& path : {Cut("cut.mkv", MakeMedia("piped.mkv", kPiped)),
                             Write("front-cut.mkv", ReadFile(front).substr(0, static_cast<size_t>(frontEnd)))}) {
        SCOPED_TRACE(path.filename().string());
        ExpectToPutTheDemuxerAtEachPlace(vantrel::LocalFile(tovikcore::File(path.string())));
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
