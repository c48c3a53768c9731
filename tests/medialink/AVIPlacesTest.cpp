// Where the packets of an AVI file that lost its index lie, against what the demuxer gives on a read from the start.
#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/file/places/Kinds.h"
#include "tests/medialink/MediaLayer.h"
#include "tests/support/Commands.h"
#include "tests/support/Folders.h"
#include "tests/support/NumberedMedia.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <ranges>
#include <set>

namespace vantrel {

bool operator==(const Place& inLeft, const Place& inRight)
{
    return inLeft.stream == inRight.stream && inLeft.position == inRight.position &&
           inLeft.timestamp == inRight.timestamp && inLeft.isKeyframe == inRight.isKeyframe;
}

void PrintTo(const Place& inPlace, std::ostream* outStream)
{
    *outStream << "stream " << inPlace.stream << " at " << inPlace.position << ", stamp " << inPlace.timestamp
               << (inPlace.isKeyframe ? ", key" : "");
}

} // namespace vantrel

namespace nuvexatest {
namespace {

using vantrel::Place;

const std::string kPictures = "-f lavfi -i testsrc2=s=160x120:r=25:d=12 ";
// Sound in a chunk for each picture, as dashcams write it, or in one for each second: the demuxer gives such a chunk
// as several packets.
const std::string kDashcam = kPictures + "-f lavfi -i sine=r=48000:d=12:samples_per_frame=1920 -ac 2 "
                                         "-c:v mjpeg -c:a pcm_s16le -f avi ";
const std::string kSecondChunks = kPictures + "-f lavfi -i sine=r=48000:d=12:samples_per_frame=48000 -ac 2 "
                                              "-c:v mjpeg -c:a pcm_s16le -f avi ";
// Pictures that depend on others, sound stamped by its chunks, and an empty chunk for each picture left out.
const std::string kMPEG4 = "-f lavfi -i testsrc2=s=320x240:r=25:d=12 -f lavfi -i sine=r=44100:d=12 "
                           "-c:v mpeg4 -q:v 2 -g 12 -c:a libmp3lame -f avi ";
// Pictures whose kind the demuxer's parser reads, in groups with pictures stored out of their order, and sound.
const std::string kLongGroups = "-f lavfi -i testsrc2=s=320x240:r=25:d=12 -f lavfi -i sine=r=48000:d=12 -ac 2 ";
const std::string kH264 = kLongGroups + "-c:v libx264 -g 25 -bf 2 -c:a pcm_s16le -f avi ";
// Groups that pictures of the one before may refer to, which start at a point of recovery rather than a refresh.
const std::string kOpenH264 = kLongGroups + "-c:v libx264 -g 25 -bf 2 -x264-params open-gop=1 -c:a pcm_s16le -f avi ";
const std::string kMPEG2 = kLongGroups + "-c:v mpeg2video -q:v 4 -g 12 -bf 2 -c:a pcm_s16le -f avi ";

// Of those, the first bytes tell most pictures' kind, and the later probes may be needed for a keyframe's, after the
// headers that come before it.
constexpr int64_t kFirstProbe = 32;
constexpr int64_t kLaterProbes = 512 + 4096;

// What the finder reads of a picture, besides its chunk's head, and of a keyframe besides that, in how many reads.
const struct {
    const char* name;
    std::string encoding;
    int64_t bytesPerPicture;
    int64_t bytesPerKeyframe = 0;
    int64_t readsPerKeyframe = 0;
} kKinds[] = {
    {"dashcam", kDashcam, 0},
    {"sound in seconds", kSecondChunks, 0},
    {"MPEG-4 with MP3", kMPEG4, 256},
    {"H.264 with B-pictures", kH264, kFirstProbe, kLaterProbes, 2},
    {"H.264 in open groups", kOpenH264, kFirstProbe, kLaterProbes, 2},
    {"MPEG-2 in long groups", kMPEG2, kFirstProbe, kLaterProbes, 2},
};

int64_t CountKeyframes(std::span<const Place> inPlaces)
{
    return std::ranges::count_if(inPlaces,
                                 [](const Place& inPlace) { return inPlace.stream == 0 && inPlace.isKeyframe; });
}

// A chunk's code, its size, and a list's kind; and what the heads of a file's header take, with its super indexes.
constexpr int64_t kHeadBytes = 12;
constexpr int64_t kHeaderBytes = 4096;
constexpr int64_t kHeaderReads = 64;

int64_t StampOf(const AVPacket& inPacket)
{
    return inPacket.dts != AV_NOPTS_VALUE ? inPacket.dts : inPacket.pts;
}

// The first packet of each chunk, as a read from the start gives it: a chunk's later packets follow on from it.
std::vector<Place> ReadFromStart(const Path& inPath)
{
    const vantrel::LocalFile file{tovikcore::File(inPath.string())};
    vantrel::Container container(file);
    container.AnalyzeStreams();
    std::vector<Place> places;
    std::map<int, int64_t> ends;
    while (const vantrel::ffmpeg::Packet packet = container.Read()) {
        const auto [end, isFirst] = ends.try_emplace(packet->stream_index, -1);
        if (end->second != packet->pos)
            places.push_back(
                {packet->stream_index, packet->pos, StampOf(*packet), (packet->flags & AV_PKT_FLAG_KEY) != 0});
        end->second = packet->pos + packet->size;
    }
    return places;
}

// What this thread has read through any call: the bytes, and the calls.
std::pair<int64_t, int64_t> CountReads()
{
    std::ifstream counts("/proc/thread-self/io");
    std::map<std::string, int64_t> values;
    std::string name;
    int64_t value = 0;
    while (counts >> name >> value)
        values[name] = value;
    return {values.at("rchar:"), values.at("syscr:")};
}

std::unique_ptr<vantrel::PlaceFinder> MakeFinder(const vantrel::LocalFile& inFile)
{
    const vantrel::Container container(inFile);
    return vantrel::places::MakeAVIPlaces(container, inFile);
}

struct Found {
    std::vector<Place> places;
    int64_t readBytes = 0;
    int64_t reads = 0;
};

// From a finder made here, as all that it reads counts, but the demuxer's header, which the probe reads anyway.
Found FindAll(const vantrel::LocalFile& inFile)
{
    const vantrel::Container container(inFile);
    const auto before = CountReads();
    Found found;
    const auto finder = vantrel::places::MakeAVIPlaces(container, inFile);
    if (!finder)
        throw std::runtime_error("There is no finder for the file.");
    for (int calls = 0; finder->FindMore(found.places); ++calls) {
        if (calls > 100000)
            throw std::runtime_error("The finder does not end.");
    }
    const auto after = CountReads();
    found.readBytes = after.first - before.first;
    found.reads = after.second - before.second;
    return found;
}

// The file cut inside a late picture's chunk, at four fifths of its pictures.
std::string CutLate(const std::string& inBytes, const std::vector<Place>& inWhole)
{
    std::vector<Place> pictures;
    std::ranges::copy_if(inWhole, std::back_inserter(pictures),
                         [](const Place& inPlace) { return inPlace.stream == 0; });
    return inBytes.substr(0, static_cast<size_t>(pictures.at(pictures.size() * 4 / 5).position + 100));
}

std::string Little(uint64_t inValue, int inBytes)
{
    std::string bytes;
    for (int index = 0; index < inBytes; ++index)
        bytes += static_cast<char>(inValue >> 8 * index & 0xff);
    return bytes;
}

void Overwrite(std::string& ioBytes, size_t inOffset, const std::string& inWith)
{
    ioBytes.replace(inOffset, inWith.size(), inWith);
}

uint32_t ReadLittle32(const std::string& inBytes, size_t inOffset)
{
    uint32_t value = 0;
    for (int index = 3; index >= 0; --index)
        value = value << 8 | static_cast<uint8_t>(inBytes.at(inOffset + index));
    return value;
}

struct OpenDML {
    std::string bytes;
    std::vector<std::vector<size_t>> indexes; // of each part that has them, each stream's standard index
    std::vector<size_t> superIndexes;         // of each stream
    size_t lastPart = 0;
    int64_t indexBytes = 0;
};

// The chunks of a file that ffmpeg wrote, in three parts as a long recording has them, the first two with a standard
// index of each stream that the super index lists, in the space that the muxer left for it in each stream's header.
// inPlaces: the file's, whose keyframes the indexes state.
OpenDML MakeOpenDML(const std::string& inWhole, const std::vector<Place>& inPlaces)
{
    using namespace std::string_literals;
    const size_t movi = inWhole.find("movi");
    const size_t list = movi - 8;
    const size_t moviEnd = movi + 4 + ReadLittle32(inWhole, list + 4) - 4;
    struct Chunk {
        std::string code;
        std::string data;
        bool isKeyframe;
    };
    std::vector<Chunk> chunks;
    for (size_t at = movi + 4; at + 8 <= moviEnd;) {
        const uint32_t size = ReadLittle32(inWhole, at + 4);
        const bool isKeyframe = std::ranges::any_of(inPlaces, [&](const Place& inPlace) {
            return inPlace.position == static_cast<int64_t>(at + 8) && inPlace.isKeyframe;
        });
        chunks.push_back({inWhole.substr(at, 4), inWhole.substr(at + 8, size), isKeyframe});
        at += 8 + size + (size & 1);
    }
    OpenDML made;
    made.bytes = inWhole.substr(0, list);
    for (size_t strl = made.bytes.find("strl"); strl != std::string::npos; strl = made.bytes.find("strl", strl + 4))
        made.superIndexes.push_back(made.bytes.find("JUNK", strl));

    std::vector<std::vector<std::pair<size_t, size_t>>> stated(2); // by stream: each part's index and its size
    std::vector<std::string> codes(2);
    for (size_t part = 0; part < 3; ++part) {
        size_t riff = 0;
        if (part > 0) {
            riff = made.lastPart = made.bytes.size();
            made.bytes += "RIFF"s + Little(0, 4) + "AVIX";
        }
        const size_t partList = made.bytes.size();
        made.bytes += "LIST"s + Little(0, 4) + "movi";
        const size_t base = partList + 8;
        std::vector<std::string> entries(2);
        for (size_t index = chunks.size() * part / 3; index < chunks.size() * (part + 1) / 3; ++index) {
            const auto& [code, data, isKeyframe] = chunks[index];
            const int stream = code[1] - '0';
            const bool isDelta = !isKeyframe;
            codes[stream] = code;
            entries[stream] +=
                Little(made.bytes.size() + 8 - base, 4) + Little(data.size() | (isDelta ? 1u << 31 : 0), 4);
            made.bytes += code + Little(data.size(), 4) + data + (data.size() % 2 ? "\0"s : ""s);
        }
        if (part < 2) {
            made.indexes.emplace_back();
            for (int stream = 0; stream < 2; ++stream) {
                const std::string index = Little(2, 2) + "\0\1"s + Little(entries[stream].size() / 8, 4) +
                                          codes[stream] + Little(base, 8) + Little(0, 4) + entries[stream];
                made.indexes.back().push_back(made.bytes.size());
                stated[stream].emplace_back(made.bytes.size(), 8 + index.size());
                made.indexBytes += 8 + std::ssize(index);
                made.bytes += "ix0"s + static_cast<char>('0' + stream) + Little(index.size(), 4) + index;
            }
        }
        Overwrite(made.bytes, partList + 4, Little(made.bytes.size() - partList - 8, 4));
        Overwrite(made.bytes, riff + 4, Little(made.bytes.size() - riff - 8, 4));
    }
    for (int stream = 0; stream < 2; ++stream) {
        std::string index =
            Little(4, 2) + "\0\0"s + Little(stated[stream].size(), 4) + codes[stream] + std::string(12, '\0');
        for (const auto& [offset, size] : stated[stream])
            index += Little(offset, 8) + Little(size, 4) + Little(0, 4);
        const size_t junk = made.superIndexes.at(stream);
        EXPECT_GE(ReadLittle32(made.bytes, junk + 4), index.size());
        Overwrite(made.bytes, junk, "indx");
        Overwrite(made.bytes, junk + 8, index);
    }
    return made;
}

// The file with an index after its chunks that names only the first chunk of each stream, whole, and a RIFF that
// states no size, as a recording's does until its writer closes it: the finder learns the chunks, and the demuxer takes
// the file for one whose streams lie apart and reads it by its own index alone.
std::string IndexFirstChunksOnly(const std::string& inWhole)
{
    constexpr size_t kEntry = 16; // the chunk's code, its flags, where it is and its size
    const size_t index = inWhole.rfind("idx1");
    std::string entries;
    std::set<std::string> named;
    for (size_t at = index + 8; at + kEntry <= inWhole.size(); at += kEntry) {
        // An entry names its chunk's stream by the first two characters of the chunk's code.
        if (named.insert(inWhole.substr(at, 2)).second)
            entries += inWhole.substr(at, kEntry);
    }
    std::string bytes = inWhole.substr(0, index) + "idx1" + Little(entries.size(), 4) + entries;
    Overwrite(bytes, 4, Little(0, 4));
    return bytes;
}

class AVIPlaces : public testing::Test {
protected:
    const TemporaryFolder mFolder;
};

// A chunk's head is all that the finder reads of it, but for the first bytes of a picture that may depend on others.
TEST_F(AVIPlaces, FindWhatAReadFromTheStartGives)
{
    for (const auto& [name, encoding, bytesPerPicture, bytesPerKeyframe, readsPerKeyframe] : kKinds) {
        SCOPED_TRACE(name);
        const Path whole = MakeMedia(std::string(name) + ".avi", encoding);
        {
            const vantrel::LocalFile file{tovikcore::File(whole.string())};
            EXPECT_FALSE(MakeFinder(file));
        }
        const Path cut = mFolder.Write("cut.avi", CutLate(ReadFile(whole), ReadFromStart(whole)));
        const std::vector<Place> fromStart = ReadFromStart(cut);
        const vantrel::LocalFile file{tovikcore::File(cut.string())};
        const Found found = FindAll(file);
        EXPECT_EQ(found.places, fromStart);
        const int64_t bound = std::ssize(fromStart) * kHeadBytes +
                              std::ranges::count(fromStart, 0, &Place::stream) * bytesPerPicture +
                              CountKeyframes(fromStart) * bytesPerKeyframe + kHeaderBytes;
        EXPECT_LE(found.readBytes, bound);
        EXPECT_LT(bound * 10, file.GetSize());
    }
}

// As a reader of one stream keeps its demuxer: it moves the same one back and forth, and the packets that follow carry
// the stamps that a read from the start gives them.
TEST_F(AVIPlaces, MoveADemuxerToAPlace)
{
    for (const std::string& encoding : {kDashcam, kSecondChunks, kH264}) {
        SCOPED_TRACE(encoding);
        const Path whole = MakeMedia("moved.avi", encoding);
        const Path cut = mFolder.Write("cut.avi", CutLate(ReadFile(whole), ReadFromStart(whole)));
        const vantrel::LocalFile file{tovikcore::File(cut.string())};
        std::map<std::pair<int, int64_t>, int64_t> stamps; // of every packet, by its stream and position
        {
            vantrel::Container container(file);
            container.AnalyzeStreams();
            while (const vantrel::ffmpeg::Packet packet = container.Read())
                stamps.emplace(std::pair(packet->stream_index, packet->pos), StampOf(*packet));
        }
        const auto finder = MakeFinder(file);
        ASSERT_TRUE(finder);
        std::vector<Place> places;
        while (finder->FindMore(places)) {
        }

        for (int stream = 0; stream < 2; ++stream) {
            vantrel::Container container(file);
            container.AnalyzeStreams();
            for (AVStream* other : container.GetStreams())
                other->discard = other->index == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
            std::vector<Place> targets;
            std::ranges::copy_if(places, std::back_inserter(targets),
                                 [&](const Place& inPlace) { return inPlace.stream == stream; });
            std::shuffle(targets.begin(), targets.end(), std::mt19937(7));
            targets.resize(std::min<size_t>(targets.size(), 12));
            for (const Place& target : targets) {
                SCOPED_TRACE(testing::PrintToString(target));
                ASSERT_TRUE(finder->MoveTo(container, target, places));
                const vantrel::ffmpeg::Packet packet = container.Read();
                ASSERT_TRUE(packet);
                EXPECT_EQ(packet->pos, target.position);
                EXPECT_EQ(StampOf(*packet), target.timestamp);
                for (int next = 0; next < 3; ++next) {
                    if (const vantrel::ffmpeg::Packet later = container.Read()) {
                        EXPECT_EQ(StampOf(*later), stamps.at(std::pair(stream, later->pos))) << later->pos;
                    }
                }
            }
        }
    }
}

// A long recording states where the chunks of each part that it closed lie, and their keyframes, and those are read
// rather than stepped over.
TEST_F(AVIPlaces, UseTheIndexesWrittenAlongTheWay)
{
    for (const auto& [name, encoding, bytesPerPicture, bytesPerKeyframe, readsPerKeyframe] : kKinds) {
        SCOPED_TRACE(name);
        const Path original = MakeMedia(std::string(name) + ".avi", encoding);
        const OpenDML made = MakeOpenDML(ReadFile(original), ReadFromStart(original));
        const std::vector<Place> wholePlaces = ReadFromStart(mFolder.Write("whole.avi", made.bytes));
        const struct {
            const char* name;
            std::string bytes;
        } files[] = {
            {"with its last part unindexed", made.bytes},
            {"cut", CutLate(made.bytes, wholePlaces)},
        };
        for (const auto& [fileName, bytes] : files) {
            SCOPED_TRACE(fileName);
            const Path path = mFolder.Write("opendml.avi", bytes);
            const std::vector<Place> fromStart = ReadFromStart(path);
            const vantrel::LocalFile file{tovikcore::File(path.string())};
            const Found found = FindAll(file);
            EXPECT_EQ(found.places, fromStart);
            const auto isStepped = [&](const Place& inPlace) {
                return inPlace.position > static_cast<int64_t>(made.lastPart);
            };
            const int64_t stepped = std::ranges::count_if(fromStart, isStepped);
            const int64_t steppedPictures = std::ranges::count_if(
                fromStart, [&](const Place& inPlace) { return inPlace.stream == 0 && isStepped(inPlace); });
            std::vector<Place> steppedPlaces;
            std::ranges::copy_if(fromStart, std::back_inserter(steppedPlaces), isStepped);
            const int64_t steppedKeyframes = CountKeyframes(steppedPlaces);
            const int64_t bound = made.indexBytes + stepped * kHeadBytes + steppedPictures * bytesPerPicture +
                                  steppedKeyframes * bytesPerKeyframe + kHeaderBytes;
            EXPECT_LE(found.readBytes, bound);
            // A read for each index, and not one for each chunk that they state.
            const int64_t readBound = std::ssize(made.indexes) * 2 + stepped + steppedPictures * (bytesPerPicture > 0) +
                                      steppedKeyframes * readsPerKeyframe + kHeaderReads;
            EXPECT_LE(found.reads, readBound);
            EXPECT_LT(readBound, std::ssize(fromStart));
        }
    }
}

// An index that states a place past the file is not followed, whatever its top bit: the chunks that it would have
// stated are stepped over instead.
TEST_F(AVIPlaces, RefuseIndexesThatPointPastTheFile)
{
    const Path original = MakeMedia("dashcam.avi", kDashcam);
    const OpenDML made = MakeOpenDML(ReadFile(original), ReadFromStart(original));
    const std::vector<Place> fromStart = ReadFromStart(mFolder.Write("whole.avi", made.bytes));
    const auto change = [&](size_t inOffset, uint64_t inOr, int inBytes) {
        std::string bytes = made.bytes;
        uint64_t value = 0;
        for (int index = inBytes - 1; index >= 0; --index)
            value = value << 8 | static_cast<uint8_t>(bytes.at(inOffset + index));
        Overwrite(bytes, inOffset, Little(value | inOr, inBytes));
        return bytes;
    };
    constexpr uint64_t kTopBit = uint64_t{1} << 63;
    // A super index's entries follow its head, a standard index's base its first 12 bytes.
    const size_t firstEntry = made.superIndexes.at(0) + 8 + 24;
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"a super index's offset", change(firstEntry, kTopBit, 8)},
        {"a super index's size", change(firstEntry + 8, 0xffffffff, 4)},
        {"a standard index's base", change(made.indexes.at(1).at(1) + 8 + 12, kTopBit, 8)},
        {"a standard index's offset", change(made.indexes.at(0).at(0) + 8 + 24, 0xffffff00, 4)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const Path path = mFolder.Write("refused.avi", bytes);
        const vantrel::LocalFile file{tovikcore::File(path.string())};
        EXPECT_EQ(FindAll(file).places, fromStart);
    }
}

// Such a demuxer reads, after a jump to a place, the chunks that the jump gave its index, each as long as the chunk:
// the open's survey of the end and the seeks of a track read on from there and end, with the pictures that are there.
TEST_F(AVIPlaces, MoveADemuxerThatReadsByItsIndexAlone)
{
    constexpr int kRate = 25;
    constexpr int kSeconds = 12;
    const Path whole = MakeMedia("numbered.avi", "-f lavfi -i " + Quote(NumberedPictures(kRate * kSeconds, "25")) +
                                                     " -f lavfi -i sine=r=16000:d=12 -c:v mjpeg -c:a pcm_s16le -f avi");
    const Path path = mFolder.Write("indexed_apart.avi", IndexFirstChunksOnly(ReadFile(whole)));
    ASSERT_EQ(ReadFromStart(path).size(), 2u) << "The demuxer does not read the file by its index alone.";

    const Opened opened = TryOpen(path);
    ASSERT_TRUE(opened.source) << opened.errorText;
    EXPECT_EQ(opened.source->GetDuration(), RatioTime(kSeconds));
    const auto renderer = MakeVideoRenderer(*opened.source);
    for (const int picture : {kRate * kSeconds - 1, kRate * 7, kRate * kSeconds - 30})
        EXPECT_EQ(ReadPictureNumber(RenderFrame(*renderer, {picture, kRate}).GetPicture()), picture);
}

// Given an entry of sound that states no size, such a demuxer gives the same packet of nothing again and again; a read
// ends there rather than wait on it for ever.
TEST_F(AVIPlaces, AReadEndsWhereTheDemuxerStopsMovingOn)
{
    const Path whole = MakeMedia("dashcam.avi", kDashcam);
    const Path path = mFolder.Write("indexed_apart.avi", IndexFirstChunksOnly(ReadFile(whole)));
    const vantrel::LocalFile file{tovikcore::File(path.string())};
    const std::vector<Place> places = FindAll(file).places;
    const auto sound = std::ranges::find(places | std::views::reverse, 1, &Place::stream);
    ASSERT_NE(sound, places.rend());
    vantrel::Container container(file);
    container.AnalyzeStreams();
    AVStream& stream = *container.GetStreams()[1];
    // The demuxer counts sound whose samples are all of one size by its bytes.
    av_add_index_entry(&stream, sound->position - 8, sound->timestamp * stream.codecpar->block_align, 0, 0,
                       AVINDEX_KEYFRAME);
    ASSERT_GE(av_seek_frame(&*container, 1, sound->timestamp, AVSEEK_FLAG_BACKWARD), 0);
    // One that moves on gives no more packets than the file has chunks.
    const auto bound = static_cast<int>(places.size());
    int packets = 0;
    while (packets <= bound && container.Read())
        ++packets;
    EXPECT_LE(packets, bound);
}

} // namespace
} // namespace nuvexatest
