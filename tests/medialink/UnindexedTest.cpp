// A file that lost its index, opened through the entry point: it shows the pictures and plays the sound of the same
// streams with their index, and a seek late in it reads about what it needs, not the file up to there.
#include "libs/core/Text.h"
#include "tests/medialink/MediaLayer.h"
#include "tests/support/NumberedMedia.h"
#include "tests/support/OpenedClip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <sstream>

namespace nuvexatest {
namespace {

using tovikcore::Concat;

constexpr int kRate = 30;
constexpr int kSeconds = 20;
constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;

// Two sweeps that never repeat, so that a slip of one sample shows, in packets of so many samples.
std::string Sweeps(int inSamplesPerPacket)
{
    return Concat("-f lavfi -i 'aevalsrc=0.4*sin(2*PI*(900+70*t)*t)|0.3*sin(2*PI*(2500-50*t)*t):s=", kSampleRate,
                  ":d=", kSeconds, ":n=", inSamplesPerPacket, "' ");
}

const struct Kind {
    const char* fileName;
    std::string encoding;
} kKinds[] = {
    // As dashcams write it: a chunk of sound for each picture, and the index at the end, which a cut loses.
    {"dashcam.avi", Sweeps(kSampleRate / kRate) + "-c:v mjpeg -q:v 4 -c:a pcm_s16le -f avi"},
    // A chunk of sound for each second, which the demuxer gives as several packets.
    {"second_chunks.avi", Sweeps(kSampleRate) + "-c:v mjpeg -q:v 4 -c:a pcm_s16le -f avi"},
};

void PrintTo(const Kind& inKind, std::ostream* outStream)
{
    *outStream << inKind.fileName;
}

// A packet of the indexed file, where ffprobe finds it.
struct Packet {
    int stream = 0;
    double time = 0; // in seconds
    int64_t position = 0;
    int64_t size = 0;
};

std::vector<Packet> ReadPackets(const Path& inFile)
{
    std::vector<Packet> packets;
    std::istringstream lines(
        RunFFprobe("-show_entries packet=stream_index,pts_time,pos,size -of compact=p=0 " + Quote(inFile)));
    for (std::string line; std::getline(lines, line);) {
        std::map<std::string, std::string> fields;
        std::istringstream entries(line);
        for (std::string entry; std::getline(entries, entry, '|');) {
            const size_t equals = entry.find('=');
            fields[entry.substr(0, equals)] = entry.substr(equals + 1);
        }
        packets.push_back({std::stoi(fields.at("stream_index")), std::stod(fields.at("pts_time")),
                           std::stoll(fields.at("pos")), std::stoll(fields.at("size"))});
    }
    return packets;
}

// What the whole process has read through any call, on every thread of the engine's.
int64_t CountReadBytes()
{
    std::ifstream counts("/proc/self/io");
    std::string name;
    int64_t value = 0;
    while (counts >> name >> value) {
        if (name == "rchar:")
            return value;
    }
    throw std::runtime_error("The process does not count what it reads");
}

std::vector<float> DecodeSound(const Path& inFile)
{
    const std::string bytes = RunFFmpeg("-i " + Quote(inFile) + " -vn -f f32le -");
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

Time64 MiddleOf(int inFrame)
{
    return {2 * inFrame + 1, 2 * kRate};
}

class Unindexed : public EngineTest, public testing::WithParamInterface<Kind> {
protected:
    void SetUp() override
    {
        const Kind& kind = GetParam();
        mWhole = MakeMedia(kind.fileName, "-f lavfi -i " + Quote(NumberedPictures(kSeconds * kRate, Concat(kRate))) +
                                              " " + kind.encoding);
        mPackets = ReadPackets(mWhole);
        std::ranges::copy_if(mPackets, std::back_inserter(mPictures),
                             [](const Packet& inPacket) { return inPacket.stream == 0; });
        ASSERT_EQ(std::ssize(mPictures), kSeconds * kRate);
        // Inside the chunk of the picture at four fifths, which is lost with all after it.
        mCutFrame = static_cast<int>(mPictures.size() * 4 / 5);
        mCut = mFolder / (std::string("cut-") + kind.fileName);
        WriteFile(mCut, ReadFile(mWhole).substr(0, mPictures[mCutFrame].position + mPictures[mCutFrame].size / 2));
    }

    // What a seek to the picture may read where the file's places are known: the chunks of the second before it and
    // the picture's own, and a fixed allowance for the buffer that reads them and the heads of a new demuxer.
    int64_t BoundOfSeek(int inFrame) const
    {
        constexpr int64_t kAllowance = 512 << 10;
        const Packet& target = mPictures.at(inFrame);
        const auto first = std::ranges::find_if(
            mPackets, [&](const Packet& inPacket) { return inPacket.time >= target.time - 1 && inPacket.size > 0; });
        return target.position + target.size - first->position + kAllowance;
    }

    const TemporaryFolder mFolder;
    Path mWhole;
    Path mCut;
    std::vector<Packet> mPackets;
    std::vector<Packet> mPictures;
    int mCutFrame = 0;
};

TEST_P(Unindexed, ShowsTheIndexedPicturesInAnyOrderAndSeeksByItsPlaces)
{
    // Opened without conforming its sound, and a second clip of the file conforms it: once every clip of the file has
    // been told that it is done, nothing reads it in the background.
    Listener progress;
    const OpenedClip clip(mCut, NXOpenClipNoAudioConform);
    ASSERT_EQ(clip.GetOutcome().status, kNXSuccess);
    NXSetClipStatusCallback(clip, Listener::Callback, &progress);
    {
        const OpenedClip conforming(mCut);
        ASSERT_EQ(conforming.GetOutcome().status, kNXSuccess);
        progress.TakeFirst([](const Notice& inNotice) { return inNotice.value == 1; });
    }
    const NXSourceInfo info = clip.GetInfo();
    EXPECT_EQ(info.duration.numerator * kRate, mCutFrame * info.duration.denominator);

    // A late seek, from a picture near the start.
    for (const int frame : {mCutFrame - 1, mCutFrame * 3 / 4}) {
        SCOPED_TRACE(Concat("a seek to picture ", frame));
        EXPECT_EQ(ReadPictureNumber(clip.GetPicture(MiddleOf(1))), 1);
        const int64_t before = CountReadBytes();
        EXPECT_EQ(ReadPictureNumber(clip.GetPicture(MiddleOf(frame))), frame);
        const int64_t read = CountReadBytes() - before;
        EXPECT_LE(read, BoundOfSeek(frame));
        // Which a read from the start would pass.
        EXPECT_LT(BoundOfSeek(frame) * 2, mPictures[frame].position);
    }

    std::vector<Picture> indexed;
    {
        const OpenedClip whole(mWhole, NXOpenClipNoAudioConform);
        for (int frame = 0; frame < mCutFrame; ++frame)
            indexed.push_back(whole.GetPicture(MiddleOf(frame)));
    }
    std::vector<int> order(mCutFrame);
    std::iota(order.begin(), order.end(), 0);
    std::ranges::shuffle(order, std::mt19937(3));
    for (const int frame : order) {
        const Picture picture = clip.GetPicture(MiddleOf(frame));
        ASSERT_EQ(ReadPictureNumber(picture), frame);
        ASSERT_TRUE(picture.bytes == indexed[frame].bytes) << "picture " << frame;
    }
}

// Blocks that start anywhere before the cut, each from a seek of its own.
TEST_P(Unindexed, PlaysTheIndexedSoundFromAnyTime)
{
    constexpr int kBlock = kSampleRate / 10;
    const std::vector<float> whole = DecodeSound(mWhole);
    const auto source = Open(mCut);
    const auto renderer = MakeAudioRenderer(*source, kBlock * kChannels);
    ASSERT_TRUE(renderer);
    const int64_t end = static_cast<int64_t>(mPictures[mCutFrame].time * kSampleRate) - kBlock;
    std::mt19937 random(5);
    std::vector<int64_t> starts(40);
    std::ranges::generate(starts, [&] { return std::uniform_int_distribution<int64_t>(0, end)(random); });
    starts.push_back(end);
    for (const int64_t start : starts) {
        const std::vector<float> block = RenderBlock(*renderer, {start, kSampleRate}).GetSamples();
        ASSERT_EQ(std::ssize(block), kBlock * kChannels);
        const auto expected = whole.begin() + start * kChannels;
        ASSERT_TRUE(std::ranges::equal(block, std::vector<float>(expected, expected + std::ssize(block))))
            << "the block at sample " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Unindexed, testing::ValuesIn(kKinds), [](const auto& inInfo) {
    std::string name = inInfo.param.fileName;
    std::ranges::replace(name, '.', '_');
    return name;
});

} // namespace
} // namespace nuvexatest
