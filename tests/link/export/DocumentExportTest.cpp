#include "libs/core/ScopeExit.h"
#include "libs/core/Text.h"
#include "tests/link/export/Documents.h"
#include "tests/support/Commands.h"
#include "tests/support/Exporting.h"
#include "tests/support/NumberedMedia.h"
#include "tests/support/SampleDocuments.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace nuvexatest {
namespace {

using tovikcore::Concat;

constexpr int kSampleRate = 44100;

// Of a stereo mix, over one period of the music around that time.
float PeakAt(const std::vector<float>& inSamples, double inSeconds)
{
    return std::ranges::max(std::span(inSamples).subspan(2 * (std::lround(inSeconds * kSampleRate) - 50), 200));
}

class DocumentExportTest : public testing::Test {
protected:
    struct NoDisplay {
        NoDisplay() { ::unsetenv("DISPLAY"); }
    };

    Path Export(const ExportSource& inDocument, const char* inName = "film.mkv")
    {
        EXPECT_EQ(ExportSession(mEngine, inDocument.MakeParams(), mFolder / inName).Run(), kNXSuccess);
        return mFolder / inName;
    }

    NoDisplay mNoDisplay;
    SampleFolder mFolder;
    ExportingEngine mEngine;
};

TEST_F(DocumentExportTest, ASingleClipKeepsEveryFrame)
{
    const std::vector<Picture> pictures = DecodePictures(Export(ExportSource(mFolder / "single-clip.json")));
    ASSERT_EQ(pictures.size(), 120u);
    for (int n = 0; n < 120; ++n) {
        EXPECT_TRUE(IsNear(pictures[n].At(320, 180), {200, 16 * n % 256, 0})) << "frame " << n;
        EXPECT_TRUE(IsNear(pictures[n].At(8, 8), kWhite)) << "frame " << n;
    }
}

TEST_F(DocumentExportTest, AFadeHasItsWeightsAndTheMusicItsGains)
{
    const Path film = Export(ExportSource(mFolder / "fade-with-music.json"));
    const std::vector<Picture> pictures = DecodePictures(film);
    ASSERT_EQ(pictures.size(), 150u);
    const std::pair<int, RGB> frames[] = {{30, {200, 224, 0}},   {60, {200, 192, 0}}, {66, {179, 35, 21}},
                                          {75, {100, 192, 100}}, {84, {21, 93, 179}}, {90, {0, 192, 200}},
                                          {149, {0, 112, 200}}};
    for (const auto& [n, color] : frames)
        EXPECT_TRUE(IsNear(pictures[n].At(320, 180), color, 3)) << "frame " << n;

    const std::vector<float> samples = DecodeSamples(film);
    ASSERT_EQ(samples.size(), 2u * 5 * kSampleRate);
    for (const auto& [seconds, peak] : {std::pair{0.1, 0.5}, {2.9, 0.5}, {4, 0.25}, {4.5, 0.125}})
        EXPECT_NEAR(PeakAt(samples, seconds), peak, 0.002) << seconds << " s";
}

TEST_F(DocumentExportTest, AStillMovesAndFadesOverAClip)
{
    const std::vector<Picture> pictures = DecodePictures(Export(ExportSource(mFolder / "picture-in-picture.json")));
    ASSERT_EQ(pictures.size(), 120u);
    const struct {
        int frame, left, top;
        RGB inside, outside;
    } rows[] = {{0, 40, 45, {200, 0, 0}, {200, 0, 0}},
                {15, 40, 45, {100, 120, 128}, {200, 240, 0}},
                {30, 40, 45, kBlue, {200, 224, 0}},
                {60, 240, 135, kBlue, {200, 192, 0}},
                {105, 440, 225, {50, 36, 191}, {200, 144, 0}}};
    for (const auto& [frame, left, top, inside, outside] : rows) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(IsNear(pictures[frame].At(left + 2, top + 2), inside, 3));
        EXPECT_TRUE(IsNear(pictures[frame].At(left + 157, top + 87), inside, 3));
        EXPECT_TRUE(IsNear(pictures[frame].At(left - 3, top - 3), outside, 3));
        EXPECT_TRUE(IsNear(pictures[frame].At(left + 162, top + 92), outside, 3));
    }
}

TEST_F(DocumentExportTest, ALongDocumentHasEveryFrameRightAndExportsTheSameTwice)
{
    const Path clip = MakeMedia("link-numbered.mp4", "-f lavfi -i " + Quote(NumberedPictures(1000, "30", 192, 96)) +
                                                         " -f lavfi -i sine=r=44100:d=34 -g 100 -pix_fmt yuv420p");
    // The last starts far beyond the first cache window, and the first is released long before the end.
    const ExportSource document(mFolder.Write(
        "long.json", MakeDocument(192, 96, {{0, 5, Video(clip, 20)}, {5, 17, Video(clip)}, {22, 8, Video(clip, 25)}})));

    const Path first = Export(document, "first.mkv");
    const std::vector<Picture> pictures = DecodePictures(first);
    ASSERT_EQ(pictures.size(), 900u);
    for (int n = 0; n < 900; ++n)
        ASSERT_EQ(ReadPictureNumber(pictures[n]), n < 150 ? n + 600 : n < 660 ? n - 150 : n + 90) << "frame " << n;

    const auto digest = [](const Path& inFile) { return RunFFmpeg("-i " + Quote(inFile) + " -c copy -f md5 -"); };
    EXPECT_EQ(digest(Export(document, "second.mkv")), digest(first));
}

TEST_F(DocumentExportTest, CutsBetweenClipsOfOtherRatesShowTheFrameOfEachMomentAndAShortClipHoldsItsLast)
{
    constexpr int kClipFrames = 60;
    constexpr int kCutFrames = 24;
    const struct {
        int frames, seconds; // The clip's rate.
        int offset;          // In frames of the film.
        const char* sound;
    } cuts[] = {{24000, 1001, 9, "-f lavfi -i sine=r=48000:d=2"},
                {30000, 1001, 0, ""},
                {25, 1, 21, "-f lavfi -i sine=r=8000:d=0.1"},
                {60000, 1001, 15, "-f lavfi -i sine=r=96000:d=1 -ac 6"}};
    std::vector<Segment> segments;
    for (const auto& [frames, seconds, offset, sound] : cuts) {
        const std::string pictures = NumberedPictures(kClipFrames, Concat(frames, '/', seconds), 192, 96);
        const Path clip = MakeMedia(Concat("link-cut-", frames, ".mp4"),
                                    Concat("-f lavfi -i ", Quote(pictures), ' ', sound, " -pix_fmt yuv420p"));
        segments.push_back({segments.size() * kCutFrames / 30.0, kCutFrames / 30.0, Video(clip, offset / 30.0)});
    }

    const std::vector<Picture> pictures =
        DecodePictures(Export(ExportSource(mFolder.Write("cuts.json", MakeDocument(192, 96, segments)))));
    ASSERT_EQ(pictures.size(), std::size(cuts) * kCutFrames);
    for (int n = 0; n < std::ssize(pictures); ++n) {
        const auto& cut = cuts[n / kCutFrames];
        // A frame that starts within a millisecond counts as begun.
        const int64_t thirtyThousandths = (n % kCutFrames + cut.offset) * 1000 + 30;
        const int expected = std::min<int>(thirtyThousandths * cut.frames / (30'000 * cut.seconds), kClipFrames - 1);
        EXPECT_EQ(ReadPictureNumber(pictures[n]), expected) << "frame " << n;
    }
}

TEST_F(DocumentExportTest, AFlashAndAClickStayTogetherFromAVariableRateClip)
{
    const Path clip = MakeMedia(
        "link-document-flash.mp4",
        "-f lavfi -i \"color=s=64x48:r=60:d=3,geq=lum='if(between(N,120,126),235,16)':cb=128:cr=128\" -f lavfi -i "
        "\"aevalsrc=between(t\\,2\\,2.01):d=3:s=48000\" -vf \"select='gt(n,99)+not(mod(n,7))'\" -vsync vfr");
    const ExportSource document(mFolder.Write("flash.json", MakeDocument(64, 48, {{1, 2, Video(clip, 0.5)}})));
    const Path film = Export(document, "film.mp4");
    EXPECT_EQ(ProbeStream(film, "v", "duration,nb_frames"), "3.000000,90");

    const std::vector<Picture> pictures = DecodePictures(film);
    const std::vector<float> samples = DecodeSamples(film);
    const auto flash =
        std::ranges::find_if(pictures, [](const Picture& inFrame) { return inFrame.At(9, 9).red > 128; });
    const auto click = std::ranges::find_if(samples, [](float inSample) { return inSample > 0.3f; });
    EXPECT_NEAR(flash - pictures.begin(), 75, 1);
    EXPECT_NEAR((click - samples.begin()) / 2.0 / kSampleRate, 2.5, 0.002);
}

TEST_F(DocumentExportTest, SoundThatStartsPartWayInIsSampleExactWhateverTheCacheWindow)
{
    // Sample n is n / 262144. Each segment's clip has its own time 0 before the film's.
    const Path ramp = MakeMedia("link-ramp-44k.wav", "-f lavfi -i 'aevalsrc=n/262144|0:s=44100:d=4' -c:a pcm_f32le");
    std::string text = MakeDocument(16, 16, {{0, 0.5, Video(ramp, 1)}, {1, 0.5, Video(ramp, 3)}});
    text.insert(1, R"("cacheWindowMinusHint":0,"cacheWindowPlusHint":0,)");

    const std::vector<float> samples = DecodeSamples(Export(ExportSource(mFolder.Write("ramp.json", text))));
    ASSERT_EQ(samples.size(), 3u * kSampleRate);
    // A layer lasts one frame longer than its segment.
    constexpr int kFirstEnd = kSampleRate * 16 / 30;
    for (int n = 0; n < std::ssize(samples) / 2; ++n) {
        const int expected = n < kFirstEnd ? n + kSampleRate : n < kSampleRate ? 0 : n + 2 * kSampleRate;
        ASSERT_EQ(samples[2 * n] * 262144, expected) << "sample " << n;
    }
}

TEST_F(DocumentExportTest, FramesWaitForALookThatTheHostIsSlowToProvide)
{
    std::string text = MakeDocument(64, 36, {{0, 0.5, Video(mFolder / "a.mov")}});
    text.insert(text.find(R"("segments")"), R"("look":"50000000-0000-4000-8000-000000000001",)");
    Listener host;
    const NXHandle document =
        NXOpenQuorFileFromMemory(text.data(), static_cast<int32_t>(text.size()), Listener::Callback, &host);
    const tovikcore::ScopeExit close([&] { NXFreeSequence(document); });
    NXRenderSessionParams params{.videoSource = document};
    NXGetSourceInfo(document, &params.sourceInfo);
    ExportSession session(mEngine, params, mFolder / "film.mkv");
    const NXHandle look = host.Await(kNXPrepareMedia).object;

    // Another session's frame, which needs no look, takes as long as this one's first would.
    NXRunRenderSession(session.GetHandle());
    const ExportSource other(mFolder / "single-clip.json");
    const ExportSession otherSession(mEngine, other.MakeParams(), "unused.mp4");
    const Time64 start{0, 1};
    Listener otherFrame;
    NXGetFrameDataForTest(otherSession.GetHandle(), &start, Listener::Callback, &otherFrame);
    otherFrame.Take();

    // The clip has no blue, which its top row of the look maps to grey. The rows below would make it light.
    std::vector<uint8_t> grey(225 * 15 * 4, 200);
    std::fill_n(grey.begin(), 225 * 4, 77);
    const NXFrameDescription description{.pixelProperties = {.alpha = kNXAlphaStraight, .validity = 1},
                                         .bounds = {0, 0, 225, 15},
                                         .pixelAspectRatio = {1, 1},
                                         .rowBytes = 225 * 4};
    NXProvidePreparedMedia(look, &description, grey.data());
    ASSERT_EQ(session.AwaitEnd(), kNXSuccess);
    for (const Picture& picture : DecodePictures(mFolder / "film.mkv"))
        EXPECT_TRUE(IsNear(picture.At(32, 18), {77, 77, 77}));
}

TEST_F(DocumentExportTest, AMissingPictureOrSoundFailsTheExportAndLeavesNoFile)
{
    for (const char* name : {"b.mov", "music.wav"}) {
        SCOPED_TRACE(name);
        std::filesystem::rename(mFolder / name, mFolder / "aside");
        const TemporaryFolder output;
        const ExportSource document(mFolder / "fade-with-music.json");
        EXPECT_EQ(ExportSession(mEngine, document.MakeParams(), output / "film.mp4").Run(), kNXExportSourceError);
        EXPECT_TRUE(std::filesystem::is_empty(output.GetPath()));

        // The same handle exports once the file is back.
        std::filesystem::rename(mFolder / "aside", mFolder / name);
        Export(document, "film.mp4");
    }
}

} // namespace
} // namespace nuvexatest
