// A file that lost its index, opened through the entry point: it shows the pictures and plays the sound of the same
// streams with their index, and a seek late in it reads about what it needs, not the file up to there.
#include "libs/core/Text.h"
#include "libs/medialink/ffmpeg/Container.h"
#include "tests/medialink/MediaLayer.h"
#include "tests/support/NumberedMedia.h"
#include "tests/support/OpenedClip.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <random>
#include <ranges>
#include <sstream>

namespace nuvexatest {
namespace {

using tovikcore::Concat;

constexpr int kRate = 30;
constexpr int kSeconds = 20;
constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;

// Numbered pictures.
std::string Pictures(int inWidth, int inHeight, int inRate = kRate, int inSeconds = kSeconds)
{
    return Concat("-f lavfi -i ", Quote(NumberedPictures(inSeconds * inRate, Concat(inRate), inWidth, inHeight)), " ");
}

// Numbered pictures, and two sweeps that never repeat, so that a slip of one sample shows, in packets of so many
// samples.
std::string Sources(int inSamplesPerPacket, int inWidth = 192, int inHeight = 96, int inRate = kRate,
                    int inSeconds = kSeconds)
{
    return Concat(Pictures(inWidth, inHeight, inRate, inSeconds),
                  "-f lavfi -i 'aevalsrc=0.4*sin(2*PI*(900+70*t)*t)|0.3*sin(2*PI*(2500-50*t)*t):s=", kSampleRate,
                  ":d=", inSeconds, ":n=", inSamplesPerPacket, "' ");
}

// MXF is written at a rate of its own: D-10 and DV only at their broadcast sizes and rates, whose pictures are of one
// size whatever they show, many times those of the other files, which are kept the shorter for it.
constexpr int kMXFRate = 25;
constexpr int kMXFSeconds = 8;

const std::string kPipedH264 =
    Sources(1024, 640, 360) + "-c:v libx264 -preset ultrafast -g 30 -bf 2 -c:a aac -f matroska - >";

// Where a file whose Cues stand before its clusters is cut: inside a picture after one of their points, which the
// demuxer seeks by up to the cut. After the point at four fifths the later ones lead it past the file's end; after the
// last it reads on from there.
enum class CueCut { kNone, kAfterFourFifths, kAfterLast };

const std::string kFrontCuesH264 =
    Sources(1024, 640, 360) +
    "-c:v libx264 -preset ultrafast -g 30 -bf 2 -c:a aac -reserve_index_space 4096 -f matroska";

const struct Kind {
    const char* fileName;
    std::string encoding; // the arguments that write the file, before its path
    // Where the file is written without an index, how the same streams are copied into one that has it; the file is
    // then taken as written, or cut, and the copy is the indexed file. Otherwise the file is the indexed one, and cut.
    const char* indexedCopy = nullptr;
    bool isCut = true;
    // How far apart the samples played after a seek and ffmpeg's decoding from the start may be.
    float soundTolerance = 0;
    int rate = kRate; // pictures a second
    int seconds = kSeconds;
    bool hasSound = true;
    // Where every unit of the file is of one size, its places are arithmetic, which the demuxer does from what the
    // header states or from the rate, without the index that a cut loses.
    bool hasUnitsOfOneSize = false;
    CueCut cueCut = CueCut::kNone;
} kKinds[] = {
    // As dashcams write it: a chunk of sound for each picture, and the index at the end, which a cut loses.
    {.fileName = "dashcam.avi", .encoding = Sources(kSampleRate / kRate) + "-c:v mjpeg -q:v 4 -c:a pcm_s16le -f avi"},
    // A chunk of sound for each second, which the demuxer gives as several packets.
    {.fileName = "second_chunks.avi", .encoding = Sources(kSampleRate) + "-c:v mjpeg -q:v 4 -c:a pcm_s16le -f avi"},
    // Long groups of H.264, whose keyframes the demuxer's parser reads from their first bytes; without pictures out of
    // order, as the demuxer stamps only the order in which they are stored, which would not tell their turn.
    {.fileName = "long_gop.avi",
     .encoding =
         Sources(kSampleRate / kRate, 640, 360) + "-c:v libx264 -preset ultrafast -g 30 -bf 0 -c:a pcm_s16le -f avi"},
    // Written to a pipe, which leaves no Cues, whole and cut. Pictures that come out of order, in groups of a second.
    // Sound decoded after a seek differs from a decoding from the start in the last bits of its floats, by a few
    // hundred-thousandths at most; a sample's slip in these sweeps is hundreds of times more.
    {.fileName = "piped.mkv",
     .encoding = kPipedH264,
     .indexedCopy = "-f matroska",
     .isCut = false,
     .soundTolerance = 1e-4f},
    {.fileName = "piped.mkv", .encoding = kPipedH264, .indexedCopy = "-f matroska", .soundTolerance = 1e-4f},
    // With room kept before the clusters, where the writer puts the Cues once it has finished.
    {.fileName = "front_cues.mkv",
     .encoding = kFrontCuesH264,
     .soundTolerance = 1e-4f,
     .cueCut = CueCut::kAfterFourFifths},
    {.fileName = "last_cue.mkv", .encoding = kFrontCuesH264, .soundTolerance = 1e-4f, .cueCut = CueCut::kAfterLast},
    // Cut before their footer, and with it the index that lists every edit unit. D-10: intra pictures padded to one
    // size, and AES3 sound in the same edit unit, whose size the header states.
    {.fileName = "d10.mxf",
     .encoding = Sources(kSampleRate / kMXFRate, 720, 608, kMXFRate, kMXFSeconds) +
                 "-c:v mpeg2video -g 1 -pix_fmt yuv422p -flags +ildct+ilme -top 1 -b:v 30M -minrate 30M -maxrate 30M "
                 "-bufsize 1200000 -rc_init_occupancy 1200000 -rc_max_vbv_use 1 -rc_min_vbv_use 1 -intra_vlc 1 "
                 "-non_linear_quant 1 -dc 10 -qmax 12 -c:a pcm_s16le -f mxf_d10",
     .rate = kMXFRate,
     .seconds = kMXFSeconds,
     .hasUnitsOfOneSize = true},
    // Long groups whose pictures come out of order, each of its own size, and PCM sound in elements of their own.
    // Smaller than 1080, which the container lays out alike and which would only slow the decoding of every picture.
    {.fileName = "long_gop.mxf",
     .encoding = Sources(kSampleRate / kMXFRate, 640, 360, kMXFRate) +
                 "-c:v mpeg2video -threads 1 -b:v 8M -g 12 -bf 2 -c:a pcm_s16le -f mxf",
     .rate = kMXFRate},
    // All the pictures in one element, each of the same size, and the index only in the footer.
    {.fileName = "opatom_dv.mxf",
     .encoding = Pictures(720, 576, kMXFRate, kMXFSeconds) + "-c:v dvvideo -pix_fmt yuv420p -f mxf_opatom",
     .rate = kMXFRate,
     .seconds = kMXFSeconds,
     .hasSound = false,
     .hasUnitsOfOneSize = true},
    // H.264 that the demuxer stamps not at all, whose pictures are numbered from the start, and sound in an element for
    // each picture; without pictures out of order, whose turn the times that ffprobe guesses would not tell. The half
    // of the cut picture that the decoder is sent at the end must not mar those that it decodes after a seek back.
    {.fileName = "camera.mxf",
     .encoding = Sources(kSampleRate / kRate) + "-c:v libx264 -preset ultrafast -g 25 -bf 0 -c:a pcm_s16le -f mxf"},
};

void PrintTo(const Kind& inKind, std::ostream* outStream)
{
    *outStream << (inKind.isCut ? "cut " : "") << inKind.fileName;
}

// A packet of the file as it was written, where ffprobe finds it.
struct Packet {
    int stream = 0;
    // In seconds: when it is shown, or where the demuxer stamps pictures only in the order in which they are stored,
    // its turn in that order.
    double time = 0;
    int64_t position = 0;
    int64_t size = 0;
    bool isKeyframe = false;
};

std::vector<Packet> ReadPackets(const Path& inFile)
{
    std::vector<Packet> packets;
    std::istringstream lines(RunFFprobe(
        "-show_entries packet=stream_index,pts_time,dts_time,pos,size,flags -of compact=p=0 " + Quote(inFile)));
    for (std::string line; std::getline(lines, line);) {
        std::map<std::string, std::string> fields;
        std::istringstream entries(line);
        for (std::string entry; std::getline(entries, entry, '|');) {
            const size_t equals = entry.find('=');
            fields[entry.substr(0, equals)] = entry.substr(equals + 1);
        }
        const std::string& time = fields.at("pts_time") != "N/A" ? fields.at("pts_time") : fields.at("dts_time");
        packets.push_back({std::stoi(fields.at("stream_index")), std::stod(time), std::stoll(fields.at("pos")),
                           std::stoll(fields.at("size")), fields.at("flags").starts_with('K')});
    }
    return packets;
}

// Whether the demuxer alone seeks the keyframe: it opens the file and lands on that keyframe's packet without
// reading half the file. Some demuxers keep the places that an index gives them as entries of the stream, others to
// themselves.
bool LandsOnKeyframe(const Path& inFile, const Packet& inKeyframe)
{
    const vantrel::LocalFile file{tovikcore::File(inFile.string())};
    const int64_t before = CountBytesRead();
    vantrel::Container container(file);
    const int64_t stamp = std::llround(inKeyframe.time / av_q2d(container.GetStreams()[0]->time_base));
    if (!container.Seek(0, stamp))
        return false;
    vantrel::ffmpeg::Packet packet;
    while ((packet = container.Read()) && packet->stream_index != 0) {
    }
    return packet && (packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts) == stamp &&
           CountBytesRead() - before < file.GetSize() / 2;
}

std::vector<float> DecodeSound(const Path& inFile)
{
    const std::string bytes = RunFFmpeg("-i " + Quote(inFile) + " -vn -f f32le -");
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

testing::AssertionResult AreNear(std::span<const float> inActual, std::span<const float> inExpected, float inTolerance)
{
    if (inActual.size() != inExpected.size())
        return testing::AssertionFailure() << inActual.size() << " samples in place of " << inExpected.size();
    for (size_t index = 0; index < inActual.size(); ++index) {
        if (!(std::abs(inActual[index] - inExpected[index]) <= inTolerance))
            return testing::AssertionFailure()
                   << "sample " << index << " is " << inActual[index] << " in place of " << inExpected[index];
    }
    return testing::AssertionSuccess();
}

size_t HashOf(const Picture& inPicture)
{
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(inPicture.bytes.data()), inPicture.bytes.size()));
}

Time64 MiddleOf(int inFrame, int inRate)
{
    return {2 * inFrame + 1, 2 * inRate};
}

class Unindexed : public EngineTest, public testing::WithParamInterface<Kind> {
protected:
    void SetUp() override
    {
        const Kind& kind = GetParam();
        const Path written = MakeMedia(kind.fileName, kind.encoding);
        mIndexed = kind.indexedCopy ? MakeMedia(std::string("indexed-") + kind.fileName,
                                                "-i " + Quote(written) + " -c copy " + kind.indexedCopy)
                                    : written;
        mPackets = ReadPackets(written);
        std::ranges::copy_if(mPackets, std::back_inserter(mPictures),
                             [](const Packet& inPacket) { return inPacket.stream == 0; });
        ASSERT_EQ(std::ssize(mPictures), kind.seconds * kind.rate);
        mEnd = std::ssize(ReadFile(written));
        mUnindexed = written;
        if (kind.isCut) {
            // Inside the block of the picture at four fifths of the file, which is lost with all after it. In MXF a
            // picture's place is that of its element's key, and its size the length of the value that follows the key
            // and the length: halfway on from the key is inside the value, and every other element lies wholly before
            // the cut or after it.
            const Packet& cut = kind.cueCut != CueCut::kNone ? FindPictureAfterCuePoint(written, kind.cueCut)
                                                             : mPictures[mPictures.size() * 4 / 5];
            mEnd = cut.position + cut.size / 2;
            mUnindexed = mFolder / (std::string("cut-") + kind.fileName);
            WriteFile(mUnindexed, ReadFile(written).substr(0, static_cast<size_t>(mEnd)));
        }
        const auto lastKeyframe =
            std::ranges::find_if(mPictures | std::views::reverse, [this](const Packet& inPicture) {
                return inPicture.isKeyframe && inPicture.position + inPicture.size <= mEnd;
            });
        ASSERT_NE(lastKeyframe, mPictures.rend());
        ASSERT_EQ(LandsOnKeyframe(mUnindexed, *lastKeyframe), kind.hasUnitsOfOneSize || kind.cueCut != CueCut::kNone);
        ASSERT_TRUE(LandsOnKeyframe(mIndexed, *lastKeyframe));

        // The pictures that are shown come before the first that is lost, and the sound ends where its first lost
        // packet starts, or with the pictures, if they end first. A whole file's sound is taken up to its last two
        // packets, which the engine ends as it ends every clip and ffmpeg need not.
        double lostPicture = kind.seconds;
        double lostSound = kind.seconds;
        std::vector<double> sound;
        for (const Packet& packet : mPackets) {
            double& lost = packet.stream == 0 ? lostPicture : lostSound;
            if (packet.position + packet.size > mEnd)
                lost = std::min(lost, packet.time);
            else if (packet.stream == 1)
                sound.push_back(packet.time);
        }
        mShown = mPictures;
        std::ranges::sort(mShown, {}, &Packet::time);
        mShownCount = static_cast<int>(
            std::ranges::count_if(mShown, [&](const Packet& inPicture) { return inPicture.time < lostPicture; }));
        if (!kind.hasSound)
            return;
        ASSERT_GT(sound.size(), 2u);
        std::ranges::sort(sound);
        // The clip starts with its first picture; ffmpeg decodes the sound from its first packet.
        mSoundLead = std::llround((mShown.front().time - sound.front()) * kSampleRate);
        mSoundEnd =
            std::min({lostPicture, lostSound, kind.isCut ? kind.seconds : sound.end()[-2]}) - mShown.front().time;
    }

    // The picture halfway between the cluster that a cue point names and the next that one names, or the file's end, as
    // the demuxer's index holds them when it has read the Cues and no cluster.
    const Packet& FindPictureAfterCuePoint(const Path& inFile, CueCut inCut) const
    {
        const vantrel::LocalFile file{tovikcore::File(inFile.string())};
        const vantrel::Container container(file);
        AVStream* stream = container.GetStreams()[0];
        const int cues = avformat_index_get_entries_count(stream);
        EXPECT_GE(cues, 5);
        const int cue = inCut == CueCut::kAfterLast ? cues - 1 : cues * 4 / 5;
        const int64_t cluster = avformat_index_get_entry(stream, cue)->pos;
        const int64_t next = cue + 1 < cues ? avformat_index_get_entry(stream, cue + 1)->pos : mEnd;
        const auto first =
            std::ranges::find_if(mPictures, [&](const Packet& inPicture) { return inPicture.position > cluster; });
        const auto end = std::ranges::find_if(first, mPictures.end(),
                                              [&](const Packet& inPicture) { return inPicture.position > next; });
        EXPECT_GT(end - first, 2);
        return first[(end - first) / 2];
    }

    // What a seek to the picture may read where the file's places are known: the packets from the second before the
    // keyframe that starts its group to the keyframe that starts the next, and a fixed allowance for the buffer that
    // reads them, the heads of a new demuxer and the pictures that a decoder holds back.
    int64_t BoundOfSeek(int inFrame) const
    {
        constexpr int64_t kAllowance = 512 << 10;
        const Packet& target = mShown.at(inFrame);
        const auto keyframe = std::ranges::find_if(mPictures | std::views::reverse, [&](const Packet& inPicture) {
            return inPicture.isKeyframe && inPicture.position <= target.position;
        });
        const auto next = std::ranges::find_if(mPictures, [&](const Packet& inPicture) {
            return inPicture.isKeyframe && inPicture.position > target.position;
        });
        const auto first = std::ranges::find_if(
            mPackets, [&](const Packet& inPacket) { return inPacket.time >= keyframe->time - 1 && inPacket.size > 0; });
        const int64_t end = next == mPictures.end() ? mEnd : std::min(next->position + next->size, mEnd);
        return end - first->position + kAllowance;
    }

    const TemporaryFolder mFolder;
    Path mIndexed;
    Path mUnindexed;
    int64_t mEnd = 0; // of the file without its index
    std::vector<Packet> mPackets;
    std::vector<Packet> mPictures; // in the file's order
    std::vector<Packet> mShown;    // in the order in which they are shown
    int mShownCount = 0;
    int64_t mSoundLead = 0; // the samples that ffmpeg decodes before the clip's start
    double mSoundEnd = 0;   // in seconds of the clip's time
};

TEST_P(Unindexed, ShowsTheIndexedPicturesInAnyOrderAndSeeksByItsPlaces)
{
    // Opened without conforming its sound, and a second clip of the file conforms it: once every clip of the file has
    // been told that it is done, nothing reads it in the background. A file without sound has nothing to conform.
    Listener progress;
    const OpenedClip clip(mUnindexed, NXOpenClipNoAudioConform);
    ASSERT_EQ(clip.GetOutcome().status, kNXSuccess);
    NXSetClipStatusCallback(clip, Listener::Callback, &progress);
    {
        const OpenedClip conforming(mUnindexed);
        ASSERT_EQ(conforming.GetOutcome().status, kNXSuccess);
        if (GetParam().hasSound)
            progress.TakeFirst([](const Notice& inNotice) { return inNotice.value == 1; });
    }
    const NXSourceInfo info = clip.GetInfo();
    const int rate = GetParam().rate;
    EXPECT_EQ(info.duration.numerator * rate, mShownCount * info.duration.denominator);

    // A late seek, from a picture near the start.
    for (const int frame : {mShownCount - 1, mShownCount * 3 / 4}) {
        SCOPED_TRACE(Concat("a seek to picture ", frame));
        EXPECT_EQ(ReadPictureNumber(clip.GetPicture(MiddleOf(1, rate))), 1);
        const int64_t before = CountBytesRead();
        EXPECT_EQ(ReadPictureNumber(clip.GetPicture(MiddleOf(frame, rate))), frame);
        const int64_t read = CountBytesRead() - before;
        EXPECT_LE(read, BoundOfSeek(frame));
        // Which a read from the start would pass.
        EXPECT_LT(BoundOfSeek(frame) * 2, mShown[frame].position);
    }

    std::vector<size_t> indexed;
    {
        const OpenedClip whole(mIndexed, NXOpenClipNoAudioConform);
        for (int frame = 0; frame < mShownCount; ++frame)
            indexed.push_back(HashOf(whole.GetPicture(MiddleOf(frame, rate))));
    }
    std::vector<int> order(mShownCount);
    std::iota(order.begin(), order.end(), 0);
    std::ranges::shuffle(order, std::mt19937(3));
    for (const int frame : order) {
        const Picture picture = clip.GetPicture(MiddleOf(frame, rate));
        ASSERT_EQ(ReadPictureNumber(picture), frame);
        ASSERT_EQ(HashOf(picture), indexed[frame]) << "picture " << frame;
    }
}

// Blocks that start anywhere before the sound's end, each from a seek of its own.
TEST_P(Unindexed, PlaysTheIndexedSoundFromAnyTime)
{
    if (!GetParam().hasSound)
        GTEST_SKIP() << "The file has no sound";
    constexpr int kBlock = kSampleRate / 10;
    const std::vector<float> whole = DecodeSound(mIndexed);
    const auto source = Open(mUnindexed);
    const auto renderer = MakeAudioRenderer(*source, kBlock * kChannels);
    ASSERT_TRUE(renderer);
    const int64_t end = static_cast<int64_t>(mSoundEnd * kSampleRate) - kBlock;
    ASSERT_LE((mSoundLead + end + kBlock) * kChannels, std::ssize(whole));
    std::mt19937 random(5);
    std::vector<int64_t> starts(40);
    std::ranges::generate(starts, [&] { return std::uniform_int_distribution<int64_t>(0, end)(random); });
    starts.push_back(end);
    for (const int64_t start : starts) {
        const std::vector<float> block = RenderBlock(*renderer, {start, kSampleRate}).GetSamples();
        ASSERT_TRUE(AreNear(
            block, std::span(whole).subspan(static_cast<size_t>((mSoundLead + start) * kChannels), kBlock * kChannels),
            GetParam().soundTolerance))
            << "the block at sample " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Unindexed, testing::ValuesIn(kKinds), [](const auto& inInfo) {
    std::string name = inInfo.param.fileName;
    std::ranges::replace(name, '.', '_');
    return inInfo.param.isCut ? name : name + "_whole";
});

} // namespace
} // namespace nuvexatest
