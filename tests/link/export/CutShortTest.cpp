// Copies of files that were cut short, as an interrupted download or recording leaves them: a clip lasts as long as
// the pictures and the sound that are really there, and nothing beyond them is made up.
#include "libs/core/Text.h"
#include "tests/support/Boxes.h"
#include "tests/support/Commands.h"
#include "tests/support/Exporting.h"
#include "tests/support/NumberedMedia.h"
#include "tests/support/OpenedClip.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <sstream>

namespace nuvexatest {
namespace {

namespace fs = std::filesystem;
using tovikcore::Concat;

constexpr int kFrameRate = 25;
// Longer than the stretch at the end that opening reads, so that it has to find the end of the data.
constexpr int kSeconds = 6;
constexpr int kFrameCount = kSeconds * kFrameRate;
constexpr int kSampleRate = 48000;
constexpr int kSamplesPerFrame = kSampleRate / kFrameRate;
constexpr int kMillisecond = kSampleRate / 1000;
// The source's sine has an amplitude of 1/8, and is below this only near its crossings, for a few samples.
constexpr float kSilence = 0.02f;

// How a file is laid out, beyond what its packets say.
enum class Layout {
    kPackets,   // each packet where ffprobe says, whole
    kMatroska,  // clusters, and perhaps an index and tags after them
    kAVI,       // chunks, and an index at the end
    kTransport, // 188-byte packets, a picture starting in each that begins a video PES packet
    kProgram,   // 2,048-byte packs, pictures beginning at their start codes
    kOgg,       // pages
    kWave,      // samples of two bytes
};

struct Kind {
    const char* name;
    const char* extension;
    std::string encoding;
    Layout layout;
    // The samples in a frame of sound, the most that a cut through one may lose.
    int soundFrame;
    bool hasVideo = true;
    // Written to a pipe, as a live recording is: with no duration and no index.
    bool isPiped = false;
    // Closed with the code that ends a program stream, which ffmpeg leaves out and other writers add last.
    bool hasEndCode = false;
    bool hasSound = true;
    // Of a whole file.
    int seconds = kSeconds;
};

// Pictures that may be stored ahead of their turn.
constexpr int kBFrames = 2;
const std::string kWithBFrames = Concat(" -bf ", kBFrames, " ");
// One thread, and a set distance between key frames and B-frames, give the same file on any machine.
const std::string kH264 = "-c:v libx264 -preset veryfast -g 12" + kWithBFrames + "-threads 1 ";
const std::string kMPEG2 = "-c:v mpeg2video -g 12" + kWithBFrames + "-threads 1 ";

const Kind kKinds[] = {
    {"mp4", "mp4", kH264 + "-c:a aac -movflags +faststart", Layout::kPackets, 1024},
    {"mov", "mov", kH264 + "-c:a aac -movflags +faststart", Layout::kPackets, 1024},
    {"m4a", "m4a", "-c:a aac -movflags +faststart", Layout::kPackets, 1024, false},
    {"mkv", "mkv", kH264 + "-c:a aac", Layout::kMatroska, 1024},
    {"webm", "webm", "-c:v libvpx -deadline good -cpu-used 4 -threads 1 -g 12 -c:a libopus", Layout::kMatroska, 960},
    {"mkv_piped", "mkv", kH264 + "-c:a aac", Layout::kMatroska, 1024, true, true},
    {"avi_mpeg4", "avi", "-c:v mpeg4 -g 12" + kWithBFrames + "-threads 1 -c:a libmp3lame", Layout::kAVI, 1152},
    {"avi_h264", "avi", kH264 + "-c:a ac3", Layout::kAVI, 1536},
    {"ts", "ts", kH264 + "-c:a aac", Layout::kTransport, 1024},
    {"mpg", "mpg", kMPEG2 + "-c:a mp2", Layout::kProgram, 1152},
    {"vob", "vob", kMPEG2 + "-c:a ac3", Layout::kProgram, 1536},
    {"mpg_end_code", "mpg", kMPEG2 + "-c:a mp2", Layout::kProgram, 1152, true, false, true},
    {"ogv", "ogv", "-c:v libtheora -g 12 -threads 1 -c:a libvorbis", Layout::kOgg, 1024},
    {"flv", "flv", kH264 + "-c:a aac", Layout::kPackets, 1024},
    {"aac", "aac", "-c:a aac", Layout::kPackets, 1024, false},
    {"flac", "flac", "-c:a flac", Layout::kPackets, 4608, false},
    {"mp3", "mp3", "-c:a libmp3lame", Layout::kPackets, 1152, false},
    {"wav", "wav", "-c:a pcm_s16le", Layout::kWave, 0, false},
};

// The most pictures in a row that its encoding may store ahead of their turn.
int CountBFrames(const Kind& inKind)
{
    const size_t option = inKind.encoding.find(" -bf ");
    return option != std::string::npos ? std::stoi(inKind.encoding.substr(option + 5)) : 0;
}

void PrintTo(const Kind& inKind, std::ostream* outStream)
{
    *outStream << inKind.name;
}

Path MakeWhole(const Kind& inKind)
{
    const std::string pictures =
        inKind.hasVideo ? Concat("-f lavfi -i ", Quote(NumberedPictures(inKind.seconds * kFrameRate, "25")), " ") : "";
    const char* output = inKind.isPiped      ? " -f matroska - >"
                         : inKind.hasEndCode ? R"( -f mpeg - | { cat; printf '\000\000\001\271'; } >)"
                                             : "";
    return MakeMedia(Concat("whole-", inKind.name, ".", inKind.extension),
                     Concat(pictures, "-f lavfi -i sine=f=440:r=", kSampleRate, ":d=", inKind.seconds, " ",
                            inKind.encoding, output));
}

double ToSeconds(const Time64& inTime)
{
    return static_cast<double>(inTime.numerator) / static_cast<double>(inTime.denominator);
}

Time64 FrameTime(int inFrame, int inHalves = 0)
{
    return {2 * inFrame + inHalves, 2 * kFrameRate};
}

std::vector<std::string> Split(const std::string& inText, char inSeparator)
{
    std::vector<std::string> parts;
    std::istringstream stream(inText);
    for (std::string part; std::getline(stream, part, inSeparator);)
        parts.push_back(part);
    return parts;
}

// A packet as the demuxer reads it, in the order of the file.
struct Packet {
    bool isVideo;
    int64_t position;
    int64_t size;
    bool isKey = false;
};

std::vector<Packet> ProbePackets(const Path& inFile)
{
    std::vector<Packet> packets;
    for (const std::string& line :
         Split(RunFFprobe("-show_entries packet=codec_type,pos,size,flags -of compact=p=0 " + Quote(inFile)), '\n')) {
        std::map<std::string, std::string> fields;
        for (const std::string& field : Split(line, '|')) {
            if (const size_t equals = field.find('='); equals != std::string::npos)
                fields[field.substr(0, equals)] = field.substr(equals + 1);
        }
        const std::string& type = fields["codec_type"];
        if ((type == "video" || type == "audio") && fields["pos"] != "N/A" && !fields["pos"].empty())
            packets.push_back({type == "video", std::stoll(fields["pos"]), std::stoll(fields["size"]),
                               fields["flags"].starts_with('K')});
    }
    std::ranges::stable_sort(packets, {}, &Packet::position);
    return packets;
}

// Every place where the bytes occur.
std::vector<int64_t> FindAll(const std::string& inBytes, std::string_view inWhat)
{
    std::vector<int64_t> found;
    for (size_t at = inBytes.find(inWhat); at != std::string::npos; at = inBytes.find(inWhat, at + 1))
        found.push_back(static_cast<int64_t>(at));
    return found;
}

using namespace std::string_view_literals;

// Where the pictures and the sound of a transport stream start: the 188-byte packets that begin a PES packet of
// theirs.
std::vector<Packet> FindTransportPackets(const std::string& inBytes)
{
    constexpr int64_t kSize = 188;
    std::map<int, bool> isVideoOf;
    std::vector<Packet> packets;
    for (int64_t at = 0; at + kSize <= std::ssize(inBytes); at += kSize) {
        const auto* packet = reinterpret_cast<const uint8_t*>(inBytes.data() + at);
        const bool startsUnit = packet[1] & 0x40;
        const int pid = (packet[1] & 0x1f) << 8 | packet[2];
        const int adaptation = packet[3] >> 4 & 3;
        const int payload = adaptation == 3 ? 5 + packet[4] : adaptation == 1 ? 4 : kSize;
        if (!startsUnit || payload + 4 > kSize || std::string_view(inBytes.data() + at + payload, 3) != "\0\0\1"sv)
            continue;
        const uint8_t stream = packet[payload + 3];
        if ((stream & 0xf0) == 0xe0 || (stream & 0xe0) == 0xc0)
            isVideoOf.emplace(pid, (stream & 0xf0) == 0xe0);
        if (const auto kind = isVideoOf.find(pid); kind != isVideoOf.end())
            packets.push_back({kind->second, at, 0});
    }
    return packets;
}

// Where the pictures and the sound of a program stream start: picture start codes, and the audio PES packets.
std::vector<Packet> FindProgramPackets(const std::string& inBytes)
{
    std::vector<Packet> packets;
    for (const int64_t at : FindAll(inBytes, "\0\0\1\0"sv))
        packets.push_back({true, at, 0});
    for (const std::string_view audio : {"\0\0\1\xc0"sv, "\0\0\1\xbd"sv}) {
        for (const int64_t at : FindAll(inBytes, audio))
            packets.push_back({false, at, 0});
    }
    std::ranges::sort(packets, {}, &Packet::position);
    return packets;
}

struct Cut {
    int64_t size;
    std::string what;
};

// The places to cut, from the file's own structure: the ends of the last pictures and of the sound, the units of
// its container near the end, and a few in the middle. Each leaves at least a fifth of the pictures, or of the
// frames of sound, so that the clip opens.
std::vector<Cut> ChooseCuts(const Kind& inKind, const Path& inFile, const std::string& inBytes)
{
    const int64_t fileSize = std::ssize(inBytes);
    std::map<int64_t, std::string> cuts;
    int64_t earliest = fileSize;
    const auto add = [&](int64_t inAt, const std::string& inWhat) {
        if (inAt > earliest && inAt < fileSize)
            cuts.emplace(inAt, inWhat);
    };

    std::vector<Packet> packets;
    if (inKind.layout == Layout::kTransport)
        packets = FindTransportPackets(inBytes);
    else if (inKind.layout == Layout::kProgram)
        packets = FindProgramPackets(inBytes);
    else if (inKind.layout == Layout::kOgg) {
        for (const int64_t page : FindAll(inBytes, "OggS"))
            packets.push_back({inKind.hasVideo, page, 0});
    } else {
        packets = ProbePackets(inFile);
    }
    // Those whose size is not known end where the next one starts.
    for (size_t index = 0; index < packets.size(); ++index) {
        if (packets[index].size == 0)
            packets[index].size =
                (index + 1 < packets.size() ? packets[index + 1].position : fileSize) - packets[index].position;
    }
    std::vector<Packet> guide, sound;
    for (const Packet& packet : packets)
        (packet.isVideo == inKind.hasVideo ? guide : sound).push_back(packet);
    const int64_t count = std::ssize(guide);
    if (count < 30)
        return {};
    earliest = guide[count / 5].position;

    const char* unit = inKind.layout == Layout::kOgg ? "page" : inKind.hasVideo ? "picture" : "frame of sound";
    // The last packets hold the last 0.2 s and more: a picture lasts 40 ms, a frame of sound 20 ms or more.
    for (int64_t back = 1; back <= (inKind.hasVideo ? 8 : 12); ++back) {
        const Packet& packet = guide[count - back];
        const std::string name = Concat(unit, " ", count - back, " of ", count);
        add(packet.position, "start of " + name);
        add(packet.position + packet.size / 2, "middle of " + name);
        add(packet.position + packet.size, "end of " + name);
    }
    for (const int64_t index : {count / 3, count / 2, 2 * count / 3}) {
        add(guide[index].position, Concat("start of ", unit, " ", index, " of ", count));
        add(guide[index].position + guide[index].size / 3, Concat("a third into ", unit, " ", index, " of ", count));
    }
    for (int64_t back = 1; back <= std::min<int64_t>(2, std::ssize(sound)); ++back) {
        const Packet& packet = sound[sound.size() - back];
        const std::string name = Concat("sound packet ", sound.size() - back, " of ", sound.size());
        add(packet.position, "start of " + name);
        add(packet.position + packet.size / 2, "middle of " + name);
    }

    switch (inKind.layout) {
    case Layout::kPackets:
        break;
    case Layout::kMatroska: {
        const std::vector<int64_t> clusters = FindAll(inBytes, "\x1f\x43\xb6\x75"sv);
        for (size_t back = 1; back <= std::min<size_t>(3, clusters.size()); ++back)
            add(clusters[clusters.size() - back], Concat("start of cluster ", clusters.size() - back));
        // After the last cluster: the index, and the tags that give the duration of each track.
        for (const std::string_view id : {"\x1c\x53\xbb\x6b"sv, "\x12\x54\xc3\x67"sv}) {
            if (const size_t at = inBytes.rfind(id);
                at != std::string::npos && !clusters.empty() && static_cast<int64_t>(at) > clusters.back())
                add(static_cast<int64_t>(at), id[0] == '\x1c' ? "start of the index" : "start of the tags");
        }
        break;
    }
    case Layout::kAVI:
        if (const size_t index = inBytes.rfind("idx1"); index != std::string::npos) {
            add(static_cast<int64_t>(index), "start of the index");
            add(static_cast<int64_t>(index + fileSize) / 2, "middle of the index");
        }
        break;
    case Layout::kTransport:
        for (int64_t back = 1; back <= 6; ++back)
            add(fileSize - 188 * back, Concat("TS packet boundary ", fileSize / 188 - back));
        for (const Packet* packet : {&guide.back(), &sound.back()}) {
            for (int64_t inside = 1; inside <= 2; ++inside)
                add(packet->position + 188 * inside, Concat("TS packet boundary ", packet->position / 188 + inside));
        }
        add(guide.back().position + 188 + 94, "middle of a TS packet of the last picture");
        break;
    case Layout::kProgram: {
        const std::vector<int64_t> packs = FindAll(inBytes, "\0\0\1\xba"sv);
        for (size_t back = 1; back <= std::min<size_t>(6, packs.size()); ++back)
            add(packs[packs.size() - back], Concat("pack boundary ", packs.size() - back));
        if (inBytes.ends_with("\0\0\1\xb9"sv))
            add(fileSize - 4, "start of the end code");
        break;
    }
    case Layout::kOgg:
        // A page holds many packets.
        for (int64_t back = 1; back <= 4; ++back) {
            const Packet& page = guide[count - back];
            add(page.position + page.size / 4, Concat("a quarter into page ", count - back));
            add(page.position + 3 * page.size / 4, Concat("three quarters into page ", count - back));
        }
        add(guide.back().position + 27, "within the header of the last page");
        break;
    case Layout::kWave:
        add(guide.back().position + guide.back().size / 2 + 1, "half a sample into the last packet");
        break;
    }

    std::vector<Cut> chosen;
    for (const auto& [size, what] : cuts)
        chosen.push_back({size, what});
    return chosen;
}

// The number of pictures at the start that ffmpeg decodes and that show their own number.
int CountUnbrokenRun(const std::vector<int>& inNumbers)
{
    int run = 0;
    while (run < std::ssize(inNumbers) && inNumbers[run] == run)
        ++run;
    return run;
}

// In seconds, of the first frame of the stream that ffmpeg decodes.
double ProbeFirstTime(const Path& inFile, const char* inStream)
{
    double first = INFINITY;
    for (const std::string& line : Split(RunFFprobe(Concat("-select_streams ", inStream,
                                                           " -show_entries frame=best_effort_timestamp_time -of "
                                                           "csv=p=0 ",
                                                           Quote(inFile))),
                                         '\n')) {
        if (!line.empty() && line[0] != 'N')
            first = std::min(first, std::stod(line));
    }
    return first;
}

// Where, in the clip, the first sound that ffmpeg decodes belongs.
double FindSoundDelay(const Kind& inKind, const Path& inFile)
{
    if (!inKind.hasVideo)
        return 0;
    // AVI counts chunks from the start of each stream, in the order of decoding. The time that ffmpeg gives the
    // first picture adds the delay of its reordering, which the file does not hold.
    if (inKind.layout == Layout::kAVI)
        return 0;
    return ProbeFirstTime(inFile, "a:0") - ProbeFirstTime(inFile, "v:0");
}

// What an exported sound holds.
struct Sound {
    int64_t length = 0;
    int64_t start = 0; // its first sample that is not silent
    int64_t end = 0;   // after the last sample that is not silent
    int64_t longestSilence = 0;
};

Sound Measure(const std::vector<float>& inSamples)
{
    Sound sound{.length = std::ssize(inSamples)};
    const auto isHeard = [](float inSample) { return std::abs(inSample) >= kSilence; };
    const auto first = std::ranges::find_if(inSamples, isHeard);
    if (first == inSamples.end())
        return sound;
    sound.start = first - inSamples.begin();
    sound.end = std::ssize(inSamples) -
                (std::ranges::find_if(inSamples.rbegin(), inSamples.rend(), isHeard) - inSamples.rbegin());
    int64_t silence = 0;
    for (int64_t index = sound.start; index < sound.end; ++index) {
        silence = isHeard(inSamples[index]) ? 0 : silence + 1;
        sound.longestSilence = std::max(sound.longestSilence, silence);
    }
    return sound;
}

class CutShort : public testing::TestWithParam<Kind> {
protected:
    NXStatusEnum Export(const Path& inSource, const Path& inOutput)
    {
        const ExportSource source(inSource);
        return ExportSession(mEngine, source.MakeParams(), inOutput).Run();
    }

    NXStatusEnum Export(const OpenedClip& inClip, const Path& inOutput)
    {
        NXRenderSessionParams params{.sourceInfo = inClip.GetInfo(), .videoSource = inClip, .audioSource = inClip};
        return ExportSession(mEngine, params, inOutput).Run();
    }

    // Opens and exports the file, and compares it with what ffmpeg decodes of it.
    void Check(const Path& inFile, bool inIsWhole);
    // Of the pictures that ffmpeg decodes of a cut file, how many at its end the clip may leave out.
    virtual int CountSpoilt() const { return 1 + CountBFrames(GetParam()); }
    // Each cut of the whole file in turn.
    void CheckCuts(const Path& inWhole, const std::vector<Cut>& inCuts);

    const TemporaryFolder mFolder;
    ExportingEngine mEngine;
    // Where, in the clip, the first sound that ffmpeg decodes belongs: the same in every cut of the file.
    double mSoundDelay = 0;
};

void CutShort::Check(const Path& inFile, bool inIsWhole)
{
    const Kind& kind = GetParam();
    const OpenedClip clip(inFile);
    ASSERT_EQ(clip.GetOutcome().status, kNXSuccess);
    const double duration = ToSeconds(clip.GetInfo().duration);
    const Path film = mFolder / "film.mkv";
    fs::remove(film);
    const NumberedDecoding source = DecodeNumbered(inFile, kind.hasVideo, kind.hasSound);

    int frames = 0;
    if (kind.hasVideo) {
        frames = static_cast<int>(std::lround(duration * kFrameRate));
        EXPECT_NEAR(duration * kFrameRate, frames, 1e-6);
        // All of a whole file is shown. Of a cut one, what ffmpeg decodes up to the first picture that is missing
        // or out of place, or less: the picture that the cut went through may show its number, as its lower part is
        // concealed, and so may the B-frames' later reference, which is shown after it and so ends with it.
        const int run = CountUnbrokenRun(source.pictureNumbers);
        const int mayBeSpoilt = CountSpoilt();
        if (inIsWhole) {
            EXPECT_EQ(frames, kind.seconds * kFrameRate);
            EXPECT_EQ(run, kind.seconds * kFrameRate);
        } else {
            EXPECT_LE(frames, run);
            EXPECT_GE(frames, run - mayBeSpoilt);
        }
        ASSERT_GT(frames, 0);
        EXPECT_EQ(ReadPictureNumber(clip.GetPicture(FrameTime(frames - 1, 1))), frames - 1);
        for (const Time64& past : {FrameTime(frames), FrameTime(frames, 1)})
            EXPECT_EQ(clip.GetFrameData(past).status, kNXFailure) << ToSeconds(past);
    }

    ASSERT_EQ(Export(inFile, film), kNXSuccess);
    const NumberedDecoding exportedFilm = DecodeNumbered(film, kind.hasVideo, kind.hasSound);
    if (kind.hasVideo) {
        std::vector<int> expected(frames);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(exportedFilm.pictureNumbers, expected);
    }
    if (!kind.hasSound)
        return;

    const std::vector<float>& decoded = source.sound;
    const std::vector<float>& exported = exportedFilm.sound;
    const Sound sound = Measure(exported);
    // The sound of the export lasts as long as its pictures; a file of sound, as long as its sound.
    const int64_t delay = kind.hasVideo ? std::lround(mSoundDelay * kSampleRate) : 0;
    if (kind.hasVideo) {
        EXPECT_EQ(sound.length, int64_t{frames} * kSamplesPerFrame);
    } else {
        EXPECT_NEAR(duration * kSampleRate, sound.length, kMillisecond);
        EXPECT_LE(sound.length, std::ssize(decoded) + kMillisecond);
        if (inIsWhole) {
            // ffmpeg decodes the encoder's padding too, where the header says how much of it to play.
            const double stated = std::stod(ProbeStream(inFile, "a:0", "duration"));
            EXPECT_GE(sound.length, std::min(std::ssize(decoded), std::lround(stated * kSampleRate)));
        } else {
            EXPECT_GE(sound.length, std::ssize(decoded) - kind.soundFrame);
        }
    }

    // Where the sine ends, in what ffmpeg decodes and in the export, which may not reach beyond it. A gap in the sine
    // is silence that was made up. Of a cut file, the frame of sound that was cut through may be lost, though ffmpeg
    // makes something of it; where the sound goes on beyond the last picture, it reaches the end.
    const int64_t heardEnd = delay + Measure(decoded).end;
    EXPECT_LT(sound.longestSilence, kMillisecond);
    EXPECT_LE(sound.end, heardEnd + kMillisecond) << "The sound goes on beyond what the file holds.";
    const int64_t lost = inIsWhole || heardEnd >= sound.length + kind.soundFrame ? 0 : kind.soundFrame;
    EXPECT_GE(sound.end, std::min(heardEnd, sound.length) - lost - kMillisecond)
        << "The sound ends before what the file holds.";

    // A whole file's sound is what ffmpeg decodes, sample for sample, where the export has room for it.
    if (inIsWhole) {
        for (int64_t index = std::max<int64_t>(delay, 0); index < std::min(delay + std::ssize(decoded), sound.length);
             ++index)
            ASSERT_NEAR(exported[index], decoded[index - delay], 1e-4) << index;
    }
}

INSTANTIATE_TEST_SUITE_P(, CutShort, testing::ValuesIn(kKinds), [](const auto& inInfo) { return inInfo.param.name; });

TEST_P(CutShort, KeepsAllOfAWholeFile)
{
    const Path whole = MakeWhole(GetParam());
    mSoundDelay = FindSoundDelay(GetParam(), whole);
    Check(whole, true);
}

void CutShort::CheckCuts(const Path& inWhole, const std::vector<Cut>& inCuts)
{
    mSoundDelay = FindSoundDelay(GetParam(), inWhole);
    const std::string bytes = ReadFile(inWhole);
    const Path cut = mFolder / Concat("cut.", GetParam().extension);
    for (const auto& [size, what] : inCuts) {
        SCOPED_TRACE(Concat(size, " bytes of ", bytes.size(), ": ", what));
        WriteFile(cut, std::string_view(bytes).substr(0, size));
        Check(cut, false);
    }
}

TEST_P(CutShort, EndsWhereItsDataEnds)
{
    const Path whole = MakeWhole(GetParam());
    const std::vector<Cut> cuts = ChooseCuts(GetParam(), whole, ReadFile(whole));
    ASSERT_GE(cuts.size(), 24u);
    CheckCuts(whole, cuts);
}

TEST_P(CutShort, DataThatGoesMissingAfterTheOpenFailsWhatNeedsIt)
{
    const Kind& kind = GetParam();
    const Path copy = mFolder / Concat("shrinking.", kind.extension);
    fs::copy_file(MakeWhole(kind), copy);
    const OpenedClip clip(copy);
    ASSERT_EQ(clip.GetOutcome().status, kNXSuccess);
    fs::resize_file(copy, fs::file_size(copy) / 2);

    if (kind.hasVideo) {
        EXPECT_EQ(clip.GetFrameData(FrameTime(kFrameCount - 2)).status, kNXFailure);
    }
    const Path film = mFolder / "film.mkv";
    EXPECT_EQ(Export(clip, film), kNXExportSourceError);
    EXPECT_FALSE(fs::exists(film));
}

// AVI stores pictures in the order of decoding, with no times of their own, so that a picture stored ahead of its turn
// shows only in what is decoded. Whatever B-frames the encoder chose, and wherever a cut falls, every slot up to the
// end shows its own picture. Groups of a second leave fewer than three keyframes in the stretch that opening reads at
// the end.
const std::string kAVIWithH264 = "-c:v libx264 -preset veryfast -g 25 -threads 1 -c:a ac3 ";
const std::string kAVIWithMPEG4 = "-c:v mpeg4 -g 25 -threads 1 -c:a libmp3lame ";

const Kind kBFramePatterns[] = {
    {"h264_b1_fixed", "avi", kAVIWithH264 + "-bf 1 -b_strategy 0 -b-pyramid none", Layout::kAVI, 1536},
    {"h264_b3_fixed_pyramid", "avi", kAVIWithH264 + "-bf 3 -b_strategy 0 -b-pyramid normal", Layout::kAVI, 1536},
    {"h264_b3_adaptive", "avi", kAVIWithH264 + "-bf 3 -b_strategy 2 -b-pyramid none", Layout::kAVI, 1536},
    {"h264_b2_adaptive_pyramid", "avi", kAVIWithH264 + "-bf 2 -b_strategy 1 -b-pyramid normal", Layout::kAVI, 1536},
    {"mpeg4_b1_fixed", "avi", kAVIWithMPEG4 + "-bf 1 -b_strategy 0", Layout::kAVI, 1152},
    {"mpeg4_b3_adaptive", "avi", kAVIWithMPEG4 + "-bf 3 -b_strategy 2", Layout::kAVI, 1152},
    {"mpeg4_b3_fixed", "avi", kAVIWithMPEG4 + "-bf 3 -b_strategy 0", Layout::kAVI, 1152},
    {"mpeg4_b1_adaptive", "avi", kAVIWithMPEG4 + "-bf 1 -b_strategy 2", Layout::kAVI, 1152},
};

class CutShortAVIWithBFrames : public CutShort {
protected:
    // At the start, the middle and the end of every picture of a group, counted back from the last: keyframe to
    // keyframe, as ffprobe finds them.
    std::vector<Cut> ChooseCutsInGroup(const Path& inWhole, int inBack) const;
};

std::vector<Cut> CutShortAVIWithBFrames::ChooseCutsInGroup(const Path& inWhole, int inBack) const
{
    std::vector<Packet> pictures;
    std::ranges::copy_if(ProbePackets(inWhole), std::back_inserter(pictures), &Packet::isVideo);
    std::vector<size_t> keyframes;
    for (size_t index = 0; index < pictures.size(); ++index) {
        if (pictures[index].isKey)
            keyframes.push_back(index);
    }
    keyframes.push_back(pictures.size());
    if (std::ssize(keyframes) <= inBack + 1)
        return {};
    std::vector<Cut> cuts;
    for (size_t index = keyframes[keyframes.size() - inBack - 2]; index < keyframes[keyframes.size() - inBack - 1];
         ++index) {
        const Packet& picture = pictures[index];
        const std::string name = Concat("picture ", index, " of ", pictures.size());
        cuts.push_back({picture.position, "start of " + name});
        cuts.push_back({picture.position + picture.size / 2, "middle of " + name});
        cuts.push_back({picture.position + picture.size, "end of " + name});
    }
    return cuts;
}

INSTANTIATE_TEST_SUITE_P(, CutShortAVIWithBFrames, testing::ValuesIn(kBFramePatterns),
                         [](const auto& inInfo) { return inInfo.param.name; });

// From past the first fifth of the pictures to the end of the last packet.
TEST_P(CutShortAVIWithBFrames, EndsOnItsOwnPicturesWhereverItIsCut)
{
    const Path whole = MakeWhole(GetParam());
    Check(whole, true);
    const std::vector<Packet> packets = ProbePackets(whole);
    std::vector<Packet> pictures;
    std::ranges::copy_if(packets, std::back_inserter(pictures), &Packet::isVideo);
    ASSERT_GE(pictures.size(), 30u);
    const int64_t earliest = pictures[pictures.size() / 5].position;
    const int64_t end = packets.back().position + packets.back().size;

    // The generator's numbers are the same in every standard library, and so is what is made of them here.
    std::mt19937_64 random(20240530);
    std::map<int64_t, std::string> cuts;
    while (cuts.size() < 40)
        cuts.emplace(earliest + static_cast<int64_t>(random() % static_cast<uint64_t>(end - earliest)),
                     Concat("cut ", cuts.size(), " of the seeded list"));
    std::vector<Cut> chosen;
    for (const auto& [size, what] : cuts)
        chosen.push_back({size, what});
    CheckCuts(whole, chosen);
}

TEST_P(CutShortAVIWithBFrames, EndsOnItsOwnPicturesInItsLastGroup)
{
    const Path whole = MakeWhole(GetParam());
    const std::vector<Cut> cuts = ChooseCutsInGroup(whole, 0);
    ASSERT_FALSE(cuts.empty());
    CheckCuts(whole, cuts);
}

TEST_P(CutShortAVIWithBFrames, EndsOnItsOwnPicturesInTheGroupBeforeTheLast)
{
    const Path whole = MakeWhole(GetParam());
    const std::vector<Cut> cuts = ChooseCutsInGroup(whole, 1);
    ASSERT_FALSE(cuts.empty());
    CheckCuts(whole, cuts);
}

// An element of the file: its key, its length and its value, and which kind of element it is.
struct Element {
    int64_t position;
    int64_t end;
    bool isEssence;
    bool isPartition;
};

// Every element of the file from its start, as its keys and lengths chain them.
std::vector<Element> StepElements(const std::string& inBytes)
{
    constexpr std::string_view kPartition = "\x06\x0e\x2b\x34\x02\x05\x01\x01\x0d\x01\x02\x01\x01"sv;
    std::vector<Element> elements;
    for (int64_t at = 0; at + 17 <= std::ssize(inBytes) && inBytes.compare(at, 4, "\x06\x0e\x2b\x34"sv) == 0;) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(inBytes.data() + at);
        const int lengthBytes = bytes[16] < 0x80 ? 0 : bytes[16] & 0x7f;
        int64_t length = bytes[16] < 0x80 ? bytes[16] : 0;
        for (int index = 0; index < lengthBytes; ++index)
            length = length << 8 | bytes[17 + index];
        const int64_t end = at + 17 + lengthBytes + length;
        const bool isEssence =
            inBytes.compare(at + 4, 2, "\x01\x02"sv) == 0 && inBytes.compare(at + 8, 4, "\x0d\x01\x03\x01"sv) == 0;
        elements.push_back({at, end, isEssence, inBytes.compare(at, kPartition.size(), kPartition) == 0});
        at = end;
    }
    return elements;
}

// Files whose pictures each stand alone, in containers that state the size of each packet: AVI's chunks, raw DV's
// frames, which are all of the size that the first block of each gives, the track runs of fragmented MP4 and MOV, and
// MXF's elements. A cut through a picture's packet leaves that picture out, however well what is left of it decodes,
// and every picture before it stays, the last too, which an MPEG-2 decoder gives only once the packets end. Where one
// element holds all the pictures, as in a file of one stream that has lost its index, each picture ends where the next
// starts, and the last is judged by its own header where that states its size, and else by decoding. The sound reaches
// as far as the file holds it: a cut through a chunk of samples keeps what is left of it, and a cut through a DV frame
// takes the frame's sound too.
struct StandAloneKind {
    const char* name;
    const char* extension;
    // Of the pictures, as ffmpeg takes it, and its inverse.
    const char* rate;
    Time64 picture;
    std::string encoding;
    bool hasSound = true;
    // Each picture's packet is a frame that carries its sound too, which a cut takes with it.
    bool carriesSound = false;
};

void PrintTo(const StandAloneKind& inKind, std::ostream* outStream)
{
    *outStream << inKind.name;
}

const std::string kFragmented = " -threads 1 -movflags frag_keyframe+empty_moov";
const std::string kFragmentedToMoof = kFragmented + "+default_base_moof";

const StandAloneKind kStandAloneKinds[] = {
    {"avi_mjpeg_pcm", "avi", "25", {1, 25}, "-c:v mjpeg -c:a pcm_s16le"},
    {"avi_mjpeg", "avi", "25", {1, 25}, "-c:v mjpeg -an", false},
    {"avi_ffvhuff_pcm", "avi", "25", {1, 25}, "-c:v ffvhuff -threads 1 -c:a pcm_s16le"},
    {"avi_utvideo_pcm", "avi", "25", {1, 25}, "-c:v utvideo -threads 1 -c:a pcm_s16le"},
    // The sound half a second ahead of its pictures, as some writers interleave it.
    {"avi_mjpeg_pcm_sound_ahead", "avi", "25", {1, 25}, "-c:v mjpeg -c:a pcm_s16le -audio_preload 500000"},
    // Chunks of 200 ms of sound, which the demuxer reads in several packets each.
    {"avi_mjpeg_pcm_long_chunks", "avi", "25", {1, 25}, "-c:v mjpeg -c:a pcm_s16le -af asetnsamples=n=9600"},
    {"dv_pal", "dv", "25", {1, 25}, "-target pal-dv", true, true},
    {"dv_ntsc", "dv", "30000/1001", {1001, 30000}, "-target ntsc-dv", true, true},
    // Fragments of one picture each, as recorders write them, their track runs stating each sample's size and place:
    // from the fragment's start, or from a place that the fragment states. Without an edit list, the sound's priming
    // would stretch the first picture.
    {"mp4_fragmented_mjpeg_aac", "mp4", "25", {1, 25}, "-c:v mjpeg -c:a aac -use_editlist 1" + kFragmentedToMoof},
    {"mov_fragmented_mjpeg_pcm", "mov", "25", {1, 25}, "-c:v mjpeg -c:a pcm_s16le" + kFragmented},
    {"mov_fragmented_prores_pcm", "mov", "25", {1, 25}, "-c:v prores_ks -profile:v proxy -c:a pcm_s16le" + kFragmented},
    {"avi_mpeg2_intra_pcm", "avi", "25", {1, 25}, "-c:v mpeg2video -g 1 -threads 1 -c:a pcm_s16le"},
    {"mxf_mpeg2_intra_pcm", "mxf", "25", {1, 25}, "-c:v mpeg2video -g 1 -threads 1 -c:a pcm_s16le"},
    {"mxf_mpeg2_op_atom", "mxf", "25", {1, 25}, "-c:v mpeg2video -g 1 -threads 1 -an -f mxf_opatom", false},
    // Each picture's header states its size, which tells one that the cut left whole from one that it went through.
    {"mxf_dnxhd_op_atom",
     "mxf",
     "25",
     {1, 25},
     "-vf scale=256:128 -c:v dnxhd -profile:v dnxhr_lb -pix_fmt yuv422p -threads 1 -an -f mxf_opatom",
     false},
};

class CutShortStandAlone : public testing::TestWithParam<StandAloneKind> {
protected:
    void SetUp() override
    {
        const StandAloneKind& kind = GetParam();
        const std::string sound =
            kind.hasSound ? Concat(" -f lavfi -i sine=f=440:r=", kSampleRate, ":d=", kSeconds) : "";
        mWhole = MakeMedia(
            Concat("stand-alone.", kind.extension),
            Concat("-f lavfi -i ", Quote(NumberedPictures(kFrameCount, kind.rate)), sound, " ", kind.encoding));
        std::ranges::copy_if(ProbePackets(mWhole), std::back_inserter(mPictures), &Packet::isVideo);
        ASSERT_EQ(std::ssize(mPictures), kFrameCount);
        mBytes = ReadFile(mWhole);
        // Of a picture in an element of its own, ffmpeg gives the place of the element's key and the size of its value.
        std::map<int64_t, int64_t> elementEnds;
        for (const Element& element : StepElements(mBytes))
            elementEnds.emplace(element.position, element.end);
        for (Packet& picture : mPictures) {
            if (const auto element = elementEnds.find(picture.position); element != elementEnds.end())
                picture.size = element->second - picture.position;
        }
        if (kind.hasSound)
            mWholeSound = DecodeNumbered(mWhole, false).sound;
        // Not all frames of 525 lines carry the same count of samples.
        int64_t samples = 0;
        const std::string counts =
            kind.carriesSound
                ? RunFFprobe("-select_streams a:0 -show_entries frame=nb_samples -of csv=p=0 " + Quote(mWhole))
                : "";
        for (const std::string& line : Split(counts, '\n')) {
            if (!line.empty())
                mSoundBefore.push_back(samples += std::stoll(line));
        }
    }

    Time64 SlotTime(int inPicture, int inHalves = 0) const
    {
        const Time64& picture = GetParam().picture;
        return {(2 * inPicture + inHalves) * picture.numerator, 2 * picture.denominator};
    }

    // Opens and exports the first inSize bytes of the file: it shows each picture whose packet they hold, each in its
    // own slot, and no more, and the sound that ffmpeg decodes of them up to the end of the last of those pictures:
    // of their first inSoundSize bytes, where ffmpeg opens no more of them.
    void Check(int64_t inSize, std::optional<int64_t> inSoundSize = std::nullopt);
    void CheckCuts(const std::map<int64_t, std::string>& inCuts);

    const TemporaryFolder mFolder;
    ExportingEngine mEngine;
    Path mWhole;
    std::string mBytes;
    std::vector<Packet> mPictures;
    std::vector<float> mWholeSound;
    // After each frame of sound, those of the whole file up to its end.
    std::vector<int64_t> mSoundBefore;
};

void CutShortStandAlone::Check(int64_t inSize, std::optional<int64_t> inSoundSize)
{
    const StandAloneKind& kind = GetParam();
    const Path cut = mFolder / Concat("cut.", kind.extension);
    WriteFile(cut, std::string_view(mBytes).substr(0, static_cast<size_t>(inSize)));
    const auto wholePictures = static_cast<int>(std::ranges::count_if(
        mPictures, [&](const Packet& inPicture) { return inPicture.position + inPicture.size <= inSize; }));

    const OpenedClip clip(cut);
    ASSERT_EQ(clip.GetOutcome().status, kNXSuccess);
    const double duration = ToSeconds(clip.GetInfo().duration);
    EXPECT_NEAR(duration, ToSeconds(SlotTime(wholePictures)), 1e-9);
    const int frames = static_cast<int>(std::lround(duration / ToSeconds(kind.picture)));
    ASSERT_GT(frames, 0);
    EXPECT_EQ(ReadPictureNumber(clip.GetPicture(SlotTime(frames - 1, 1))), frames - 1);
    EXPECT_EQ(clip.GetFrameData(SlotTime(frames, 1)).status, kNXFailure);

    const Path film = mFolder / "film.mkv";
    fs::remove(film);
    const ExportSource source(cut);
    ASSERT_EQ(ExportSession(mEngine, source.MakeParams(), film).Run(), kNXSuccess);
    const NumberedDecoding exported =
        kind.hasSound ? DecodeNumbered(film, true) : NumberedDecoding{ReadPictureNumbers(film), {}};
    std::vector<int> expected(frames);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(exported.pictureNumbers, expected);
    if (!kind.hasSound)
        return;

    // What ffmpeg decodes of the cut file is the whole file's sound as far as it goes, though of a frame that carries
    // its sound it makes something of the part that the cut left out too. The export holds it up to the end of the
    // last picture, and silence after it.
    const int64_t length = std::ssize(exported.sound);
    EXPECT_NEAR(static_cast<double>(length), duration * kSampleRate, 1);
    const Path heard = inSoundSize ? mFolder / Concat("heard.", kind.extension) : cut;
    if (inSoundSize)
        WriteFile(heard, std::string_view(mBytes).substr(0, static_cast<size_t>(*inSoundSize)));
    int64_t held = std::min(Measure(DecodeNumbered(heard, false).sound).end, length);
    if (kind.carriesSound && wholePictures > 0)
        held = std::min(held, mSoundBefore.at(wholePictures - 1));
    ASSERT_LE(held, std::ssize(mWholeSound));
    for (int64_t index = 0; index < held; ++index)
        ASSERT_NEAR(exported.sound[index], mWholeSound[index], 1e-4) << index;
    const Sound sound = Measure(exported.sound);
    EXPECT_LE(sound.end, held + kMillisecond) << "The sound goes on beyond what the file holds.";
}

INSTANTIATE_TEST_SUITE_P(, CutShortStandAlone, testing::ValuesIn(kStandAloneKinds),
                         [](const auto& inInfo) { return inInfo.param.name; });

TEST_P(CutShortStandAlone, KeepsAllOfAWholeFile)
{
    Check(std::ssize(mBytes));
}

void CutShortStandAlone::CheckCuts(const std::map<int64_t, std::string>& inCuts)
{
    for (const auto& [size, what] : inCuts) {
        if (size >= std::ssize(mBytes))
            continue;
        SCOPED_TRACE(Concat(size, " bytes: ", what));
        Check(size);
    }
}

// At the start, the middle and the end of each of the last eight pictures' packets, and of the sound after each.
TEST_P(CutShortStandAlone, EndsBeforeThePictureThatTheCutWentThrough)
{
    std::map<int64_t, std::string> cuts;
    const std::vector<Packet> packets = ProbePackets(mWhole);
    for (int back = 1; back <= 8; ++back) {
        const Packet& picture = mPictures[mPictures.size() - back];
        const std::string name = Concat("picture ", kFrameCount - back, " of ", kFrameCount);
        cuts.emplace(picture.position, "start of " + name);
        cuts.emplace(picture.position + picture.size / 2, "middle of " + name);
        cuts.emplace(picture.position + picture.size, "end of " + name);
        // A DV frame carries its own sound.
        const auto next = std::ranges::find_if(packets, [&](const Packet& inPacket) {
            return !inPacket.isVideo && inPacket.position >= picture.position + picture.size;
        });
        const bool isInPicture = next != packets.end() && std::ranges::any_of(mPictures, [&](const Packet& inPicture) {
                                     return inPicture.position == next->position;
                                 });
        if (next != packets.end() && !isInPicture)
            cuts.emplace(next->position + next->size / 2, "middle of the sound after " + name);
    }
    CheckCuts(cuts);
}

// A fragmented file cut at the start, in the middle and before the last byte of the head of each of its last eight
// fragments, and of the head of the data after it: the head says where the fragment's samples lie, and the cut has
// taken them all. The fragments before it are whole, and so is their sound, which ffmpeg decodes of the file up to
// the start of the fragment, where it opens none that was cut in the fragment's head.
TEST_P(CutShortStandAlone, KeepsTheFragmentsBeforeACutInAFragmentsHead)
{
    std::vector<Box> fragments;
    std::ranges::copy_if(ListBoxes(mBytes, 0, mBytes.size()), std::back_inserter(fragments),
                         [](const Box& inBox) { return inBox.type == "moof"; });
    if (fragments.empty())
        GTEST_SKIP() << "The file is not fragmented.";
    ASSERT_GE(fragments.size(), 8u);
    for (auto fragment = fragments.end() - 8; fragment != fragments.end(); ++fragment) {
        const auto start = static_cast<int64_t>(fragment->position);
        const auto data = static_cast<int64_t>(fragment->position + fragment->size);
        ASSERT_EQ(mBytes.substr(static_cast<size_t>(data) + 4, 4), "mdat");
        const std::pair<int64_t, const char*> cuts[] = {
            {start, "the start of its fragment's head"},
            {(start + data) / 2, "the middle of its fragment's head"},
            {data - 1, "the last byte of its fragment's head"},
            {data, "the start of its data's head"},
            {data + 4, "the middle of its data's head"},
            {data + 7, "the last byte of its data's head"},
        };
        for (const auto& [size, what] : cuts) {
            SCOPED_TRACE(Concat(size, " bytes: before ", what, ", at ", fragment->position));
            Check(size, start);
        }
    }
}

// An AVI file cut inside the index that follows its chunks, as a recording that stopped while its writer wrote the
// index leaves it: in the index's head, on the boundaries of its first entries and inside them, about the entry with
// which they first name every stream, and before its last byte. Every chunk is there, and so is every picture of the
// whole file, fetched in any order, and the sound that ffmpeg decodes of the file up to the index.
TEST_P(CutShortStandAlone, KeepsEveryChunkOfAFileCutInItsIndex)
{
    if (std::string_view(GetParam().extension) != "avi")
        GTEST_SKIP() << "The file is not AVI.";
    const size_t index = mBytes.rfind("idx1");
    ASSERT_NE(index, std::string::npos);
    constexpr size_t kHead = 8;
    constexpr size_t kEntry = 16; // the chunk's code, its flags, where it is and its size
    const size_t entries = index + kHead;
    ASSERT_EQ((mBytes.size() - entries) % kEntry, 0u) << "The index does not end the file.";
    // An entry names its chunk's stream by the first two characters of the chunk's code.
    std::set<std::string> named;
    size_t naming = 0;
    while (named.size() < (GetParam().hasSound ? 2u : 1u) && entries + naming * kEntry < mBytes.size())
        named.insert(mBytes.substr(entries + naming++ * kEntry, 2));
    std::map<int64_t, std::string> cuts = {
        {index + kHead / 2, "the middle of the index's head"},
        {entries, "the end of the index's head"},
        {entries + kEntry / 2, "the middle of its first entry"},
        {mBytes.size() - 2, "its last byte but one"},
    };
    for (size_t count = std::max<size_t>(naming, 2) - 1; count <= naming + 1; ++count) {
        cuts.emplace(entries + count * kEntry,
                     Concat("after ", count, " entries, of which ", naming, " name every stream"));
        cuts.emplace(entries + count * kEntry + kEntry / 2, Concat("in entry ", count + 1));
    }

    std::vector<int> order(kFrameCount);
    std::iota(order.begin(), order.end(), 0);
    std::ranges::shuffle(order, std::mt19937(37));
    order.resize(6);
    std::map<int, Picture> whole;
    {
        const OpenedClip clip(mWhole);
        for (const int picture : order)
            whole.emplace(picture, clip.GetPicture(SlotTime(picture, 1)));
    }
    for (const auto& [size, what] : cuts) {
        SCOPED_TRACE(Concat(size, " bytes: ", what, ", of the index at ", index));
        Check(size, static_cast<int64_t>(index));
        if (HasFatalFailure())
            continue;
        const OpenedClip clip(mFolder / "cut.avi");
        for (const int picture : order)
            EXPECT_TRUE(IsNear(clip.GetPicture(SlotTime(picture, 1)), whole.at(picture), 0)) << "picture " << picture;
    }
}

// From past the first fifth of the pictures to the end of the last packet.
TEST_P(CutShortStandAlone, EndsBeforeThePictureThatTheCutWentThroughAnywhere)
{
    const std::vector<Packet> packets = ProbePackets(mWhole);
    const int64_t earliest = mPictures[mPictures.size() / 5].position;
    const int64_t end = packets.back().position + packets.back().size;
    // The generator's numbers are the same in every standard library, and so is what is made of them here.
    std::mt19937_64 random(20261230);
    std::map<int64_t, std::string> cuts;
    for (int seeded = 0; seeded < 30; ++seeded)
        cuts.emplace(earliest + static_cast<int64_t>(random() % static_cast<uint64_t>(end - earliest)),
                     Concat("cut ", seeded, " of the seeded list"));
    CheckCuts(cuts);
}

// MXF, as broadcast cameras and editors write it: each picture and each stretch of sound in an element of its own, a
// key and a length, or all of a stream in one element; partitions before and after them; an index in the footer,
// which a cut file has lost. Intra-coded pictures come in groups of one.
const std::string kMXFSound = "-c:a pcm_s16le ";
const std::string kIntraMPEG2 = "-c:v mpeg2video -g 1 -threads 1 ";

const Kind kMXFKinds[] = {
    {"mpeg2", "mxf", kMPEG2 + kMXFSound, Layout::kPackets, 0},
    {"mpeg2_intra", "mxf", kIntraMPEG2 + kMXFSound, Layout::kPackets, 0},
    // The demuxer stamps no H.264 picture of a file that has lost its index: they are counted, in decode order.
    {"h264", "mxf", kH264 + kMXFSound, Layout::kPackets, 0},
    // Large pictures, of which a second is enough.
    {"dnxhd_1080p", "mxf",
     "-vf scale=1920:1080 -c:v dnxhd -profile:v dnxhr_lb -pix_fmt yuv422p -threads 1 " + kMXFSound, Layout::kPackets, 0,
     true, false, false, true, 1},
    // One stream a file, all its pictures in one element, each of the same size, as editing systems keep them.
    {"dnxhd_op_atom", "mxf",
     "-vf scale=256:128 -c:v dnxhd -profile:v dnxhr_lb -pix_fmt yuv422p -threads 1 -an -f mxf_opatom", Layout::kPackets,
     0, true, false, false, false},
};
// The first, written to a pipe: with neither its duration nor where its footer is in its header.
const Kind kPipedMXF = {"mpeg2_piped", "mxf", kMPEG2 + kMXFSound + "-f mxf - >", Layout::kPackets, 0};

class CutShortMXF : public CutShort {
protected:
    struct Picture {
        int64_t pts;
        int64_t position;
        int64_t size;
        bool isKey;
    };

    // Pictures that take their timestamps in turn, as those of a cut file do, may end a picture earlier than the last
    // whole one, which the tests below check. Pictures that each stand alone, in an element of their own or in one that
    // holds them all, keep every one that the cut left whole, and leave out only the one that it went through, which
    // ffmpeg shows.
    int CountSpoilt() const override { return mStandsAlone ? 1 : 2 + CountBFrames(GetParam()); }

    void SetUp() override
    {
        mWhole = MakeWhole(GetParam());
        mBytes = ReadFile(mWhole);
        for (const Element& element : StepElements(mBytes))
            mElementEnds.emplace(element.position, element.end);
        ASSERT_EQ(mElementEnds.rbegin()->second, std::ssize(mBytes)) << "The elements do not reach the end.";
        for (const std::string& line : Split(
                 RunFFprobe("-select_streams v:0 -show_entries packet=pts,pos,size,flags -of csv=p=0 " + Quote(mWhole)),
                 '\n')) {
            const std::vector<std::string> fields = Split(line, ',');
            if (fields.size() >= 4)
                mPictures.push_back(
                    {std::stoll(fields[0]), std::stoll(fields[2]), std::stoll(fields[1]), fields[3].starts_with('K')});
        }
        ASSERT_EQ(std::ssize(mPictures), GetParam().seconds * kFrameRate);
        mStandsAlone = std::ranges::all_of(mPictures, &Picture::isKey);
        mSoundDelay = GetParam().hasSound ? FindSoundDelay(GetParam(), mWhole) : 0;
    }

    // Where a picture's bytes end: those of its element, or those of its part of the element that holds them all.
    int64_t EndOf(const Picture& inPicture) const
    {
        const auto element = mElementEnds.find(inPicture.position);
        return element != mElementEnds.end() ? element->second : inPicture.position + inPicture.size;
    }

    // Checks each cut as every file is checked, and that the clip keeps all the pictures that the cut left whole,
    // those shown before the first one whose bytes it cut: every one where the pictures stand alone, and otherwise all
    // save at most the last.
    void CheckEachCut(const std::map<int64_t, std::string>& inCuts)
    {
        std::vector<Picture> shown = mPictures;
        std::ranges::sort(shown, {}, &Picture::pts);
        const Path cut = mFolder / "cut.mxf";
        for (const auto& [size, what] : inCuts) {
            SCOPED_TRACE(Concat(size, " bytes of ", mBytes.size(), ": ", what));
            WriteFile(cut, std::string_view(mBytes).substr(0, size));
            // ffmpeg opens no file whose footer holds the start of its header metadata and not its end, though all of
            // its essence is there.
            try {
                RunFFprobe(Quote(cut));
            } catch (const std::exception&) {
                ExpectEveryPicture(cut);
                continue;
            }
            Check(cut, false);
            const auto firstCut =
                std::ranges::find_if(shown, [&](const Picture& inPicture) { return EndOf(inPicture) > size; });
            const auto whole = static_cast<int>(firstCut - shown.begin());
            const long frames = std::lround(ToSeconds(OpenedClip(cut).GetInfo().duration) * kFrameRate);
            EXPECT_LE(frames, whole);
            EXPECT_GE(frames, mStandsAlone ? whole : whole - 1);
        }
    }

    // Of a file cut after all of its pictures: the clip shows each of them, and none after.
    void ExpectEveryPicture(const Path& inFile) const
    {
        const OpenedClip clip(inFile);
        ASSERT_EQ(clip.GetOutcome().status, kNXSuccess);
        const auto frames = static_cast<int>(mPictures.size());
        EXPECT_EQ(std::lround(ToSeconds(clip.GetInfo().duration) * kFrameRate), frames);
        EXPECT_EQ(ReadPictureNumber(clip.GetPicture(FrameTime(frames - 1, 1))), frames - 1);
        EXPECT_EQ(clip.GetFrameData(FrameTime(frames, 1)).status, kNXFailure);
    }

    // From past the first fifth of the pictures, so that the clip opens.
    bool IsCut(int64_t inSize) const
    {
        return inSize > mPictures[mPictures.size() / 5].position && inSize < std::ssize(mBytes);
    }

    Path mWhole;
    std::string mBytes;
    std::map<int64_t, int64_t> mElementEnds;
    std::vector<Picture> mPictures; // in the file's order
    bool mStandsAlone = false;      // every picture a keyframe
};

INSTANTIATE_TEST_SUITE_P(, CutShortMXF, testing::ValuesIn(kMXFKinds),
                         [](const auto& inInfo) { return inInfo.param.name; });
INSTANTIATE_TEST_SUITE_P(Piped, CutShortMXF, testing::Values(kPipedMXF),
                         [](const auto& inInfo) { return inInfo.param.name; });

TEST_P(CutShortMXF, KeepsAllOfAWholeFile)
{
    Check(mWhole, true);
}

TEST_P(CutShortMXF, EndsOnItsOwnPicturesWhereverItIsCut)
{
    // The generator's numbers are the same in every standard library, and so is what is made of them here.
    std::mt19937_64 random(20261230);
    const int64_t earliest = mPictures[mPictures.size() / 5].position;
    std::map<int64_t, std::string> cuts;
    while (cuts.size() < 30)
        cuts.emplace(earliest + 1 +
                         static_cast<int64_t>(random() % static_cast<uint64_t>(mBytes.size() - earliest - 1)),
                     Concat("cut ", cuts.size(), " of the seeded list"));
    CheckEachCut(cuts);
}

// Cut in its footer, after all of its essence: in the footer's pack, in each of the elements of header metadata and
// index that follow it, and in the random index pack at the end. The demuxer reads the footer's header metadata and
// index as it opens the file, and refuses it, or ends it early, where the cut took part of them.
TEST_P(CutShortMXF, KeepsEveryPictureOfAFileCutInItsFooter)
{
    const std::vector<Element> elements = StepElements(mBytes);
    const auto footer = std::ranges::find_if(elements, [&](const Element& inElement) {
        return inElement.isPartition && mBytes[inElement.position + 13] == '\x04';
    });
    ASSERT_NE(footer, elements.end());
    std::map<int64_t, std::string> cuts = {{footer->position + 1, "the footer pack's key"},
                                           {footer->position + 20, "the footer pack's value"},
                                           {footer->end, "the end of the footer pack"},
                                           {std::ssize(mBytes) - 1, "the last byte"}};
    for (auto element = std::next(footer); element != elements.end(); ++element)
        cuts.emplace((element->position + element->end) / 2, Concat("the element at ", element->position));
    const Path cut = mFolder / "cut.mxf";
    for (const auto& [size, what] : cuts) {
        SCOPED_TRACE(Concat(size, " bytes of ", mBytes.size(), ": ", what));
        WriteFile(cut, std::string_view(mBytes).substr(0, size));
        ExpectEveryPicture(cut);
    }
    // And what ffmpeg makes of the file without its footer, which is what the clip reads of those above.
    WriteFile(cut, std::string_view(mBytes).substr(0, footer->position));
    Check(cut, false);
}

// Cut as every element of the pictures and the sound of a group of pictures is, counted back from the last: its
// keyframe's to the next keyframe's, or to the footer. Where one element holds all the pictures, the same of each
// picture's bytes. A cut anywhere between two elements of essence, in the fill or the system items there, leaves the
// same pictures and sound as one at the end of the first.
class CutShortMXFGroups : public CutShortMXF {
protected:
    // At the start, the middle and the end of each.
    std::map<int64_t, std::string> ChooseCutsInGroup(int inBack) const;
};

INSTANTIATE_TEST_SUITE_P(, CutShortMXFGroups, testing::ValuesIn(kMXFKinds),
                         [](const auto& inInfo) { return inInfo.param.name; });

std::map<int64_t, std::string> CutShortMXFGroups::ChooseCutsInGroup(int inBack) const
{
    std::vector<int64_t> keyframes;
    for (const Picture& picture : mPictures) {
        if (picture.isKey)
            keyframes.push_back(picture.position);
    }
    if (std::ssize(keyframes) <= inBack)
        return {};
    const int64_t from = keyframes[keyframes.size() - inBack - 1];
    const int64_t to = inBack > 0 ? keyframes[keyframes.size() - inBack] : std::ssize(mBytes);
    std::map<int64_t, std::string> cuts;
    const auto add = [&](int64_t inAt, const std::string& inWhat) {
        if (IsCut(inAt))
            cuts.emplace(inAt, inWhat);
    };
    for (const Element& element : StepElements(mBytes)) {
        if (element.position >= to || (element.isPartition && element.position > from))
            break;
        if (element.end <= from || !element.isEssence)
            continue;
        const std::string name = Concat("the element at ", element.position);
        add(element.position, "start of " + name);
        add((element.position + element.end) / 2, "middle of " + name);
        add(element.end, "end of " + name);
    }
    for (const Picture& picture : mPictures) {
        if (picture.position >= from && picture.position < to && !mElementEnds.contains(picture.position)) {
            const std::string name = Concat("the picture at ", picture.position);
            add(picture.position, "start of " + name);
            add(picture.position + picture.size / 2, "middle of " + name);
            add(picture.position + picture.size, "end of " + name);
        }
    }
    return cuts;
}

TEST_P(CutShortMXFGroups, EndsOnItsOwnPicturesInItsLastGroup)
{
    const std::map<int64_t, std::string> cuts = ChooseCutsInGroup(0);
    ASSERT_GE(cuts.size(), 4u);
    CheckEachCut(cuts);
}

TEST_P(CutShortMXFGroups, EndsOnItsOwnPicturesInTheGroupBeforeTheLast)
{
    const std::map<int64_t, std::string> cuts = ChooseCutsInGroup(1);
    ASSERT_GE(cuts.size(), 4u);
    CheckEachCut(cuts);
}

// Whole files whose pictures do not come at one rate, as a webcam in low light or a capture that drops frames gives
// them, with B-frames: the gaps between their pictures near the end are no pictures that a cut took away.
struct VaryingRate {
    const char* name;
    // Filters that leave some of the source's pictures out, or show one later.
    const char* filters;
};

const VaryingRate kVaryingRates[] = {
    {"half_rate_at_the_end", "select='lt(n,125)+not(mod(n,2))'"},
    {"pause_of_100ms", "settb=1/1000,setpts='PTS+gte(N,149)*100'"},
    {"pause_of_400ms", "settb=1/1000,setpts='PTS+gte(N,149)*400'"},
    {"pause_of_1s", "settb=1/1000,setpts='PTS+gte(N,149)*1000'"},
    // Every seventh and every eleventh, the second before the last.
    {"drops_all_along", "select='not(eq(mod(n,7),3))*not(eq(mod(n,11),5))'"},
};

struct VaryingRateFile {
    const VaryingRate* rate;
    const char* codec;
    const char* extension;
};

void PrintTo(const VaryingRateFile& inFile, std::ostream* outStream)
{
    *outStream << inFile.rate->name << "_" << inFile.codec << "_" << inFile.extension;
}

std::vector<VaryingRateFile> ListVaryingRateFiles()
{
    // FLV holds no HEVC.
    const std::pair<const char*, const char*> kinds[] = {
        {"h264", "mkv"}, {"h264", "flv"}, {"h264", "ts"}, {"hevc", "mkv"}, {"hevc", "ts"}};
    std::vector<VaryingRateFile> files;
    for (const VaryingRate& rate : kVaryingRates) {
        for (const auto& [codec, extension] : kinds)
            files.push_back({&rate, codec, extension});
    }
    return files;
}

class CutShortVaryingRate : public testing::TestWithParam<VaryingRateFile> {};

INSTANTIATE_TEST_SUITE_P(, CutShortVaryingRate, testing::ValuesIn(ListVaryingRateFiles()), [](const auto& inInfo) {
    return Concat(inInfo.param.rate->name, "_", inInfo.param.codec, "_", inInfo.param.extension);
});

// Every picture is shown in its own slot, from its time to the next picture's, and the clip lasts until the last
// picture has had a slot of the source's rate.
TEST_P(CutShortVaryingRate, KeepsEveryPictureOfAWholeFile)
{
    const ScopedEngine engine;
    const VaryingRateFile& param = GetParam();
    const std::string encoding = std::string(param.codec) == "h264"
                                     ? kH264
                                     : "-c:v libx265 -preset veryfast -g 12" + kWithBFrames +
                                           "-x265-params pools=1:frame-threads=1:log-level=error ";
    const Path file = MakeMedia(Concat("varying.", param.extension),
                                Concat("-f lavfi -i ", Quote(NumberedPictures(kFrameCount, "25")), " -vf ",
                                       Quote(param.rate->filters), " -vsync vfr ", encoding));

    // The timestamps of the pictures, in the order in which they are shown, and the times of the clip that they give.
    const std::vector<std::string> timeBase = Split(ProbeStream(file, "v:0", "time_base"), '/');
    ASSERT_EQ(timeBase.size(), 2u);
    std::vector<int64_t> stamps;
    for (const std::string& line :
         Split(RunFFprobe("-select_streams v:0 -show_entries packet=pts -of csv=p=0 " + Quote(file)), '\n')) {
        if (!line.empty())
            stamps.push_back(std::stoll(line));
    }
    std::ranges::sort(stamps);
    const std::vector<int> numbers = ReadPictureNumbers(file);
    ASSERT_EQ(numbers.size(), stamps.size());
    ASSERT_TRUE(std::ranges::is_sorted(numbers));
    const auto timeOf = [&](size_t inPicture) {
        return Time64{(stamps[inPicture] - stamps.front()) * std::stoll(timeBase[0]), std::stoll(timeBase[1])};
    };

    const OpenedClip clip(file);
    ASSERT_EQ(clip.GetOutcome().status, kNXSuccess);
    const double duration = NXSeconds(clip.GetInfo().duration);
    const Time64 last = timeOf(stamps.size() - 1);
    const Time64 end{last.numerator * kFrameRate + last.denominator, last.denominator * kFrameRate};
    EXPECT_NEAR(duration, NXSeconds(end), 1e-9);
    for (size_t picture = 0; picture < stamps.size(); ++picture) {
        const Time64 start = timeOf(picture);
        const Time64 next = picture + 1 < stamps.size() ? timeOf(picture + 1) : end;
        const Time64 middle{start.numerator * next.denominator + next.numerator * start.denominator,
                            2 * start.denominator * next.denominator};
        if (NXSeconds(middle) >= duration)
            ADD_FAILURE() << "Picture " << numbers[picture] << " at " << NXSeconds(start) << " s is lost.";
        else
            EXPECT_EQ(ReadPictureNumber(clip.GetPicture(middle)), numbers[picture]) << NXSeconds(middle);
    }
}

// A cut that ends a transport stream where a slice of a picture ends, and the next slice's start code begins, leaves
// that picture's upper part whole and nothing of its lower part. The decoder conceals the rest, and says so only where
// it decodes the picture on one thread, so the clip ends before that picture.
TEST(CutShortSlices, EndsBeforeAPictureWhoseLastSlicesWereCutOff)
{
    const ScopedEngine engine;
    const TemporaryFolder folder;
    constexpr int64_t kSize = 188;
    const Path whole = MakeMedia("slices.ts", Concat("-f lavfi -i testsrc2=s=320x240:r=", kFrameRate, ":d=", kSeconds,
                                                     " -c:v libx264 -preset veryfast -threads 1 -bf 0 -g 25 "
                                                     "-x264-params slices=8"));
    const std::string bytes = ReadFile(whole);

    // The video's data as the transport packets carry it, one PES packet a picture, and where each packet of it ends.
    struct PacketEnd {
        size_t data;  // the length of the video's data so far
        int64_t file; // the length of the file so far
        int picture;  // whose PES packet it carries
    };
    std::string video;
    std::vector<PacketEnd> ends;
    int videoPID = -1;
    int picture = -1;
    for (int64_t at = 0; at + kSize <= std::ssize(bytes); at += kSize) {
        const auto* packet = reinterpret_cast<const uint8_t*>(bytes.data() + at);
        const int pid = (packet[1] & 0x1f) << 8 | packet[2];
        const int adaptation = packet[3] >> 4 & 3;
        size_t payload = adaptation == 3 ? 5 + packet[4] : 4;
        if (adaptation < 1 || payload >= kSize)
            continue;
        if (packet[1] & 0x40) {
            const bool isVideo =
                std::string_view(bytes.data() + at + payload, 3) == "\0\0\1"sv && (packet[payload + 3] & 0xf0) == 0xe0;
            if (isVideo)
                videoPID = pid;
            if (pid != videoPID)
                continue;
            ++picture;
            payload += 9 + packet[payload + 8];
        } else if (pid != videoPID) {
            continue;
        }
        video.append(bytes, at + payload, kSize - payload);
        ends.push_back({video.size(), at + kSize, picture});
    }

    // Where what is left of the next start code is no more than zeros, and it starts a slice other than the first.
    std::vector<PacketEnd> cuts;
    for (const PacketEnd& end : ends) {
        const size_t code = video.find("\0\0\1"sv, end.data >= 2 ? end.data - 2 : 0);
        if (code == std::string::npos || code > end.data + 1 || code + 5 > video.size() ||
            (code > end.data && video[end.data] != 0))
            continue;
        const int type = video[code + 3] & 0x1f;
        const bool isFirstSlice = video[code + 4] & 0x80;
        if ((type == 1 || type == 5) && !isFirstSlice && end.picture > 0)
            cuts.push_back(end);
    }
    ASSERT_FALSE(cuts.empty()) << "No slice of " << picture + 1 << " pictures starts where a packet ends.";

    const Path cut = folder / "cut.ts";
    for (const PacketEnd& end : cuts) {
        WriteFile(cut, std::string_view(bytes).substr(0, end.file));
        const OpenedClip clip(cut);
        ASSERT_EQ(clip.GetOutcome().status, kNXSuccess);
        EXPECT_NEAR(ToSeconds(clip.GetInfo().duration), static_cast<double>(end.picture) / kFrameRate, 1e-9)
            << "cut after " << end.file << " bytes, in picture " << end.picture;
    }
}

TEST(CutShortHeader, DoesNotOpen)
{
    const ScopedEngine engine;
    const TemporaryFolder folder;
    const Path whole = MakeWhole(kKinds[0]);
    const std::string bytes = ReadFile(whole);
    // The index follows the file type, and the pictures follow the index.
    const size_t index = bytes.find("moov"), pictures = bytes.find("mdat");
    ASSERT_LT(index, pictures);
    const Path cut = folder / "header.mp4";
    WriteFile(cut, std::string_view(bytes).substr(0, (index + pictures) / 2));
    EXPECT_EQ(OpenedClip(cut).GetOutcome().status, kNXFailure);
}

} // namespace
} // namespace nuvexatest
