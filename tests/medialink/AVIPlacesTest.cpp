// Where the packets of an AVI file that lost its index lie, against what the demuxer gives on a read from the start.
#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/file/places/Kinds.h"
#include "tests/support/Commands.h"
#include "tests/support/Folders.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>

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

// A chunk's code, its size, and a list's kind; and what the heads of a file's header take, with its super indexes.
constexpr int64_t kHeadBytes = 12;
constexpr int64_t kHeaderBytes = 4096;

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

// What this thread has read, in bytes, through any call.
int64_t CountReadBytes()
{
    std::ifstream counts("/proc/thread-self/io");
    std::string name;
    int64_t value = 0;
    while (counts >> name >> value) {
        if (name == "rchar:")
            return value;
    }
    throw std::runtime_error("The count of bytes read is not there.");
}

struct Found {
    std::vector<Place> places;
    int64_t readBytes = 0;
};

Found FindAll(vantrel::PlaceFinder& ioFinder)
{
    Found found;
    const int64_t before = CountReadBytes();
    for (int calls = 0; ioFinder.FindMore(found.places); ++calls) {
        if (calls > 100000)
            throw std::runtime_error("The finder does not end.");
    }
    found.readBytes = CountReadBytes() - before;
    return found;
}

std::unique_ptr<vantrel::PlaceFinder> MakeFinder(const vantrel::LocalFile& inFile)
{
    const vantrel::Container container(inFile);
    return vantrel::places::MakeAVIPlaces(container, inFile);
}

// The file cut inside a late picture's chunk, at four fifths of its pictures.
std::string CutLate(const std::string& inBytes, const std::vector<Place>& inWhole)
{
    std::vector<Place> pictures;
    std::ranges::copy_if(inWhole, std::back_inserter(pictures),
                         [](const Place& inPlace) { return inPlace.stream == 0; });
    return inBytes.substr(0, static_cast<size_t>(pictures.at(pictures.size() * 4 / 5).position + 100));
}

class AVIPlaces : public testing::Test {
protected:
    Path Write(const std::string& inName, const std::string& inBytes) const
    {
        const Path path = mFolder / inName;
        WriteFile(path, inBytes);
        return path;
    }

    const TemporaryFolder mFolder;
};

// A chunk's head is all that the finder reads of it, but for the start of an MPEG-4 picture.
TEST_F(AVIPlaces, FindWhatAReadFromTheStartGives)
{
    const struct {
        const char* name;
        std::string encoding;
        int64_t bytesPerPicture;
    } kinds[] = {
        {"dashcam", kDashcam, 0},
        {"sound in seconds", kSecondChunks, 0},
        {"MPEG-4 with MP3", kMPEG4, 256},
    };
    for (const auto& [name, encoding, bytesPerPicture] : kinds) {
        SCOPED_TRACE(name);
        const Path whole = MakeMedia(std::string(name) + ".avi", encoding);
        {
            const vantrel::LocalFile file{tovikcore::File(whole.string())};
            EXPECT_FALSE(MakeFinder(file));
        }
        const Path cut = Write("cut.avi", CutLate(ReadFile(whole), ReadFromStart(whole)));
        const std::vector<Place> fromStart = ReadFromStart(cut);
        const vantrel::LocalFile file{tovikcore::File(cut.string())};
        const auto finder = MakeFinder(file);
        ASSERT_TRUE(finder);
        const Found found = FindAll(*finder);
        EXPECT_EQ(found.places, fromStart);
        const int64_t bound = std::ssize(fromStart) * kHeadBytes +
                              std::ranges::count(fromStart, 0, &Place::stream) * bytesPerPicture + kHeaderBytes;
        EXPECT_LE(found.readBytes, bound);
        EXPECT_LT(bound * 10, file.GetSize());
    }
}

// As a reader of one stream keeps its demuxer: it moves the same one back and forth, and the packets that follow carry
// the stamps that a read from the start gives them.
TEST_F(AVIPlaces, MoveADemuxerToAPlace)
{
    for (const std::string& encoding : {kDashcam, kSecondChunks}) {
        SCOPED_TRACE(encoding);
        const Path whole = MakeMedia("moved.avi", encoding);
        const Path cut = Write("cut.avi", CutLate(ReadFile(whole), ReadFromStart(whole)));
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
        const std::vector<Place> places = FindAll(*finder).places;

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

} // namespace
} // namespace nuvexatest
