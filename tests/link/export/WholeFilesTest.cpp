// A whole file of every kind that the engine offers to open keeps all that it holds: every picture that ffmpeg decodes
// of it, in its own slot, and its sound up to where ffmpeg's decode of it ends.
#include "libs/core/Text.h"
#include "tests/support/Commands.h"
#include "tests/support/Exporting.h"
#include "tests/support/NumberedMedia.h"
#include "tests/support/OpenedClip.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>

namespace nuvexatest {
namespace {

using tovikcore::Concat;

constexpr int kFrameRate = 25;
// Longer than twice the stretch at the end that opening reads, so that it jumps there rather than reading on.
constexpr int kSeconds = 8;
constexpr int kFrameCount = kSeconds * kFrameRate;
// The source's sine has an amplitude of 1/8, and is below this only near its crossings, for a few samples.
constexpr float kSilence = 0.02f;

// Stills open as a clip of one picture, which has no end to lose.
const std::set<std::string> kStills = {"bmp", "gif", "jpg", "jpeg", "png", "tif", "tiff", "webp"};

struct WholeFile {
    const char* name;
    const char* extension;
    // The streams and the container, for ffmpeg.
    std::string encoding;
    // The samples in a packet of sound: how far the sound's end may be from ffmpeg's.
    int soundPacket;
    int sampleRate = 48000;
    bool hasVideo = true;
    bool hasSound = true;
};

void PrintTo(const WholeFile& inFile, std::ostream* outStream)
{
    *outStream << inFile.name;
}

// A set distance between keyframes, B-frames and one thread give the same file on any machine.
const std::string kH264 = "-c:v libx264 -preset veryfast -g 12 -bf 2 -threads 1 ";
const std::string kMPEG2 = "-c:v mpeg2video -g 12 -bf 2 -threads 1 ";

// One row for each extension that the engine lists, and more for the kinds of one extension that differ at the end.
const WholeFile kWholeFiles[] = {
    {"mp4", "mp4", kH264 + "-c:a aac -f mp4", 1024},
    {"m4v", "m4v", kH264 + "-c:a aac -f mp4", 1024},
    {"mov", "mov", kH264 + "-c:a aac -f mov", 1024},
    {"3gp", "3gp", kH264 + "-c:a aac -ac 1 -f 3gp", 1024},
    {"3g2", "3g2", kH264 + "-c:a aac -ac 1 -f 3g2", 1024},
    {"m4a", "m4a", "-c:a aac -f ipod", 1024, 48000, false},
    {"mkv", "mkv", kH264 + "-c:a aac -f matroska", 1024},
    {"mka", "mka", "-c:a libvorbis -f matroska", 1024, 48000, false},
    // Its index proves it whole, and its decoder gives the last sound only once the packets end.
    {"mka_wmav2", "mka", "-c:a wmav2 -f matroska", 2048, 48000, false},
    {"webm", "webm", "-c:v libvpx -deadline good -cpu-used 4 -threads 1 -g 12 -c:a libopus -f webm", 960},
    {"avi", "avi", "-c:v mpeg4 -g 12 -threads 1 -c:a ac3 -f avi", 1536},
    {"mpg", "mpg", "-c:v mpeg1video -g 12 -bf 2 -threads 1 -c:a mp2 -f mpeg", 1152},
    {"mpeg", "mpeg", kMPEG2 + "-c:a mp2 -f mpeg", 1152},
    {"vob", "vob", kMPEG2 + "-c:a ac3 -f vob", 1536},
    {"mod", "mod", kMPEG2 + "-c:a ac3 -f vob", 1536},
    {"m2ts", "m2ts", kH264 + "-c:a ac3 -f mpegts -mpegts_m2ts_mode 1", 1536},
    {"mts", "mts", kH264 + "-c:a ac3 -f mpegts -mpegts_m2ts_mode 1", 1536},
    {"m2t", "m2t", kMPEG2 + "-c:a mp2 -f mpegts", 1152},
    {"ts", "ts", kH264 + "-c:a aac -f mpegts", 1024},
    {"mxf", "mxf", kMPEG2 + "-c:a pcm_s16le -f mxf", 1920},
    // Its packets are stamped in the order in which they are decoded, as ffmpeg writes it.
    {"mxf_h264", "mxf", kH264 + "-c:a pcm_s16le -f mxf", 1920},
    {"dv", "dv", "-vf scale=720:576 -c:v dvvideo -c:a pcm_s16le -ac 2 -f dv", 1920},
    {"asf", "asf", "-c:v msmpeg4 -g 12 -c:a wmav2 -f asf", 2048},
    {"wmv", "wmv", "-c:v wmv2 -g 12 -c:a wmav2 -f asf", 2048},
    {"wma", "wma", "-c:a wmav2 -f asf", 2048, 48000, false},
    {"wma_wmav2_44100", "wma", "-c:a wmav2 -f asf", 2048, 44100, false},
    {"wma_wmav1_48000", "wma", "-c:a wmav1 -f asf", 2048, 48000, false},
    {"wma_wmav1_44100", "wma", "-c:a wmav1 -f asf", 2048, 44100, false},
    {"flv", "flv", "-c:v flv1 -g 12 -c:a libmp3lame -ar 44100 -f flv", 1152, 44100},
    {"ogg", "ogg", "-c:a libvorbis -f ogg", 1024, 48000, false},
    {"oga", "oga", "-c:a flac -f ogg", 4608, 48000, false},
    {"ogv", "ogv", "-c:v libtheora -g 12 -threads 1 -c:a libvorbis -f ogg", 1024},
    {"opus", "opus", "-c:a libopus -f opus", 960, 48000, false},
    {"wav", "wav", "-c:a pcm_s16le -f wav", 1, 48000, false},
    {"aif", "aif", "-c:a pcm_s16be -f aiff", 1, 48000, false},
    {"aiff", "aiff", "-c:a pcm_s24be -f aiff", 1, 48000, false},
    {"mp3", "mp3", "-c:a libmp3lame -f mp3", 1152, 48000, false},
    {"mp2", "mp2", "-c:a mp2 -f mp2", 1152, 48000, false},
    {"aac", "aac", "-c:a aac -f adts", 1024, 48000, false},
    {"ac3", "ac3", "-c:a ac3 -f ac3", 1536, 48000, false},
    {"flac", "flac", "-c:a flac -f flac", 4608, 48000, false},
};

Path MakeWhole(const WholeFile& inFile)
{
    const std::string pictures =
        inFile.hasVideo ? Concat("-f lavfi -i ", Quote(NumberedPictures(kFrameCount, "25")), " ") : "";
    const std::string sound =
        inFile.hasSound ? Concat("-f lavfi -i sine=f=440:r=", inFile.sampleRate, ":d=", kSeconds, " ") : "";
    return MakeMedia(Concat("whole-", inFile.name, ".", inFile.extension), pictures + sound + inFile.encoding);
}

double ToSeconds(const Time64& inTime)
{
    return static_cast<double>(inTime.numerator) / static_cast<double>(inTime.denominator);
}

// Where the first and the last samples that are not silent lie, in seconds from the first sample.
struct Heard {
    double start = 0;
    double end = 0;
    double longestSilence = 0;
};

Heard Listen(const std::vector<float>& inSamples, int inRate)
{
    const auto isHeard = [](float inSample) { return std::abs(inSample) >= kSilence; };
    const auto first = std::ranges::find_if(inSamples, isHeard);
    if (first == inSamples.end())
        return {};
    const auto last = std::ranges::find_if(inSamples.rbegin(), inSamples.rend(), isHeard).base();
    int64_t silence = 0;
    int64_t longest = 0;
    for (auto sample = first; sample != last; ++sample) {
        silence = isHeard(*sample) ? 0 : silence + 1;
        longest = std::max(longest, silence);
    }
    const double rate = inRate;
    return {static_cast<double>(first - inSamples.begin()) / rate, static_cast<double>(last - inSamples.begin()) / rate,
            static_cast<double>(longest) / rate};
}

// In seconds: when ffmpeg shows the first frame that it decodes of the stream, which need not be its first packet's.
double ProbeFirstFrameTime(const Path& inFile, const char* inStream)
{
    std::istringstream times(
        RunFFprobe(Concat("-select_streams ", inStream,
                          " -show_entries frame=best_effort_timestamp_time -of default=nw=1:nk=1 ", Quote(inFile))));
    std::optional<double> first;
    for (std::string time; times >> time;) {
        if (std::isdigit(static_cast<unsigned char>(time[0])) || time[0] == '-')
            first = std::min(first.value_or(INFINITY), std::stod(time));
    }
    return first.value_or(0);
}

class WholeFiles : public testing::TestWithParam<WholeFile> {
protected:
    const TemporaryFolder mFolder;
    ExportingEngine mEngine;
};

INSTANTIATE_TEST_SUITE_P(, WholeFiles, testing::ValuesIn(kWholeFiles),
                         [](const auto& inInfo) { return inInfo.param.name; });

// The clip ends where ffmpeg's decode of the file ends: with the last picture in its own slot and no picture made up,
// and with the sound to within a packet of it, with no silence that ffmpeg does not decode.
TEST_P(WholeFiles, KeepAllThatTheyHold)
{
    const WholeFile& kind = GetParam();
    const Path file = MakeWhole(kind);
    const NumberedDecoding source = DecodeNumbered(file, kind.hasVideo);
    const OpenedClip clip(file);
    ASSERT_EQ(clip.GetOutcome().status, kNXSuccess);
    const double duration = ToSeconds(clip.GetInfo().duration);

    int frames = 0;
    if (kind.hasVideo) {
        std::vector<int> all(kFrameCount);
        std::iota(all.begin(), all.end(), 0);
        ASSERT_EQ(source.pictureNumbers, all) << "ffmpeg does not decode every picture.";
        frames = static_cast<int>(std::lround(duration * kFrameRate));
        EXPECT_NEAR(duration * kFrameRate, frames, 1e-6);
        EXPECT_EQ(frames, kFrameCount);
        ASSERT_GT(frames, 0);
        EXPECT_EQ(ReadPictureNumber(clip.GetPicture({2 * frames - 1, 2 * kFrameRate})), frames - 1);
    }

    const Path film = mFolder / "film.mkv";
    const ExportSource exported(file);
    ASSERT_EQ(ExportSession(mEngine, exported.MakeParams(), film).Run(), kNXSuccess);
    const NumberedDecoding exportedFilm = DecodeNumbered(film, kind.hasVideo);
    if (kind.hasVideo) {
        std::vector<int> expected(frames);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(exportedFilm.pictureNumbers, expected);
    }

    const double packet = static_cast<double>(kind.soundPacket) / kind.sampleRate;
    const Heard decoded = Listen(source.sound, kind.sampleRate);
    const int filmRate = std::stoi(ProbeStream(film, "a:0", "sample_rate"));
    const Heard heard = Listen(exportedFilm.sound, filmRate);
    const double filmLength = static_cast<double>(exportedFilm.sound.size()) / filmRate;
    if (kind.hasVideo) {
        EXPECT_NEAR(filmLength, duration, 1e-3);
        // Where, in the clip, the first sound that ffmpeg decodes belongs.
        const double delay = ProbeFirstFrameTime(file, "a:0") - ProbeFirstFrameTime(file, "v:0");
        const double end = std::min(delay + decoded.end, filmLength);
        EXPECT_NEAR(heard.end, end, packet);
    } else {
        const double decodedLength = static_cast<double>(source.sound.size()) / kind.sampleRate;
        EXPECT_NEAR(duration, decodedLength, packet) << "The clip lasts " << duration << " s.";
        EXPECT_NEAR(heard.end, decoded.end, packet);
    }
    // Some codecs leave a stretch near the end all but silent, where ffmpeg's decode has it too.
    EXPECT_LT(heard.longestSilence, decoded.longestSilence + 1e-3);
}

// So that a kind of file that the engine comes to offer is tried here too.
TEST(WholeFilesListed, EachKindThatOpensHasARow)
{
    ScopedEngine engine;
    NXGetSupportedFormats();
    // Extensions, each followed by ';', and then "CSV;".
    const std::string listed = engine.GetNotices().Await(kNXSupportedFormats).bytes;
    std::set<std::string> tried;
    for (const WholeFile& file : kWholeFiles)
        tried.insert(file.extension);
    std::vector<std::string> missing;
    size_t media = 0;
    for (size_t start = 0, end; (end = listed.find(';', start)) != std::string::npos; start = end + 1) {
        const std::string extension = listed.substr(start, end - start);
        if (extension == "CSV" || kStills.contains(extension))
            continue;
        ++media;
        if (!tried.contains(extension))
            missing.push_back(extension);
    }
    EXPECT_THAT(missing, testing::IsEmpty()) << "No whole file of these kinds is tried.";
    EXPECT_GT(media, 0u) << "The engine lists no kind of media.";
}

} // namespace
} // namespace nuvexatest
