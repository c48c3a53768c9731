// Copies of files that were cut short, as an interrupted download or recording leaves them: a clip lasts as long as
// the pictures and the sound that are really there, and nothing beyond them is made up.
#include "libs/core/Text.h"
#include "tests/support/Commands.h"
#include "tests/support/Exporting.h"
#include "tests/support/NumberedMedia.h"
#include "tests/support/OpenedClip.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <ranges>
#include <sstream>

namespace nuvexatest {
namespace {

namespace fs = std::filesystem;
using tovikcore::Concat;

constexpr int kFrameRate = 25;
// Longer than the stretch at the end that opening reads, so that it has to find the end of the data.
constexpr int kSeconds = 6;
constexpr int kSampleRate = 48000;

struct Kind {
    const char* extension;
    const char* encoding;
    bool hasVideo = true;
    // MPEG streams cannot tell a picture that was cut off from a whole one, so the last is not trusted. ffmpeg may
    // still make something of it.
    int picturesThatMayBeDropped = 1;
};

constexpr Kind kKinds[] = {
    {"mp4", "-c:v libx264 -g 12 -c:a aac -movflags +faststart"},
    {"mov", "-c:v libx264 -g 12 -c:a aac -movflags +faststart"},
    {"mkv", "-c:v libx264 -g 12 -c:a aac"},
    {"webm", "-c:v libvpx -deadline realtime -g 12 -c:a libopus"},
    {"ts", "-c:v libx264 -g 12 -c:a aac", true, 2},
    {"mpg", "-c:v mpeg2video -g 12 -bf 2 -c:a mp2", true, 2},
    {"avi", "-c:v mpeg4 -g 12 -bf 2 -c:a libmp3lame"},
    {"m4a", "-vn -c:a aac -movflags +faststart", false},
};

constexpr int kCutPercentages[] = {10, 50, 90};

Path MakeWhole(const Kind& inKind)
{
    return MakeMedia(Concat("cut-whole.", inKind.extension),
                     Concat("-f lavfi -i ", Quote(NumberedPictures(kSeconds * kFrameRate, "25")),
                            " -f lavfi -i sine=f=440:r=", kSampleRate, ":d=", kSeconds, " ", inKind.encoding));
}

Path Cut(const Path& inWhole, const Path& inTo, size_t inBytes)
{
    WriteFile(inTo, ReadFile(inWhole).substr(0, inBytes));
    return inTo;
}

double ToSeconds(const Time64& inTime)
{
    return static_cast<double>(inTime.numerator) / static_cast<double>(inTime.denominator);
}

Time64 FrameTime(int inFrame, int inHalves = 0)
{
    return {2 * inFrame + inHalves, 2 * kFrameRate};
}

// What ffmpeg decodes: every picture, and those shown before the first one that is missing or spoilt.
struct Decoded {
    int count;
    int run;
};

Decoded DecodeCut(const Path& inFile)
{
    const int count = std::stoi(RunFFprobe("-v error -count_frames -select_streams v:0 -show_entries "
                                           "stream=nb_read_frames -of csv=p=0 " +
                                           Quote(inFile)));
    const std::vector<int> numbers = ReadPictureNumbers(inFile);
    int run = 0;
    while (run < std::ssize(numbers) && numbers[run] == run)
        ++run;
    return {count, run};
}

// In seconds, where the last sound that ffmpeg decodes ends.
double FindEndOfSound(const Path& inFile)
{
    const std::string lines =
        RunFFprobe("-v error -select_streams a:0 -show_entries frame=pts_time,nb_samples -of csv=p=0 " + Quote(inFile));
    double end = 0;
    std::istringstream stream(lines);
    for (std::string line; std::getline(stream, line);) {
        double start = 0;
        int samples = 0;
        if (std::sscanf(line.c_str(), "%lf,%d", &start, &samples) == 2)
            end = std::max(end, start + static_cast<double>(samples) / kSampleRate);
    }
    return end;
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

    const TemporaryFolder mFolder;
    ExportingEngine mEngine;
};

INSTANTIATE_TEST_SUITE_P(, CutShort, testing::ValuesIn(kKinds),
                         [](const auto& inInfo) { return inInfo.param.extension; });

TEST_P(CutShort, EndsWhereItsDataEnds)
{
    const Kind& kind = GetParam();
    const Path whole = MakeWhole(kind);
    for (const int percentage : kCutPercentages) {
        SCOPED_TRACE(Concat(percentage, "%"));
        const Path cut = Cut(whole, mFolder / Concat("cut.", kind.extension), fs::file_size(whole) * percentage / 100);
        const OpenedClip clip(cut);
        ASSERT_EQ(clip.GetOutcome().status, kNXSuccess);
        const NXSourceInfo info = clip.GetInfo();
        const double duration = ToSeconds(info.duration);
        ASSERT_LT(duration, kSeconds);

        const Path film = mFolder / "film.mkv";
        if (!kind.hasVideo) {
            EXPECT_NEAR(duration, FindEndOfSound(cut), 1024.0 / kSampleRate);
            ASSERT_EQ(Export(cut, film), kNXSuccess);
            const std::vector<float> samples = DecodeSamples(film);
            EXPECT_NEAR(std::ssize(samples), std::ssize(DecodeSamples(cut)), 1024);
            // The sine goes on to the end: the clip was not padded with silence.
            const auto levels = std::span(samples).last(kSampleRate / 100) |
                                std::views::transform([](float inSample) { return std::abs(inSample); });
            EXPECT_GT(std::ranges::max(levels), 0.05f);
            continue;
        }

        const int frames = static_cast<int>(std::lround(duration * kFrameRate));
        const Decoded decoded = DecodeCut(cut);
        EXPECT_LE(frames, decoded.count);
        EXPECT_GE(frames, decoded.run - kind.picturesThatMayBeDropped);
        ASSERT_GT(frames, 0);

        EXPECT_EQ(ReadPictureNumber(clip.GetPicture(FrameTime(frames - 1, 1))), frames - 1);
        for (const Time64& past : {FrameTime(frames), FrameTime(frames, 1), Time64{kSeconds, 1}})
            EXPECT_EQ(clip.GetFrameData(past).status, kNXFailure) << ToSeconds(past);

        ASSERT_EQ(Export(cut, film), kNXSuccess);
        std::vector<int> expected(frames);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(ReadPictureNumbers(film), expected);
    }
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
        EXPECT_EQ(clip.GetFrameData(FrameTime(kSeconds * kFrameRate - 2)).status, kNXFailure);
    }
    const Path film = mFolder / "film.mkv";
    EXPECT_EQ(Export(clip, film), kNXExportSourceError);
    EXPECT_FALSE(fs::exists(film));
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
    const Path cut = Cut(whole, folder / "header.mp4", (index + pictures) / 2);
    EXPECT_EQ(OpenedClip(cut).GetOutcome().status, kNXFailure);
}

} // namespace
} // namespace nuvexatest
