#include "tests/link/export/HostFrames.h"
#include "tests/support/Commands.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <span>

namespace nuvexatest {
namespace {

class ExportTest : public testing::Test {
protected:
    Path Export(const NXRenderSessionParams& inParams, const char* inName)
    {
        ExportSession session(mEngine, inParams, mFolder / inName);
        EXPECT_EQ(session.Run(), kNXSuccess);
        return mFolder / inName;
    }

    Path Export(const Path& inSource, const char* inName)
    {
        return Export(ExportSource(inSource).MakeParams(), inName);
    }

    TemporaryFolder mFolder;
    ExportingEngine mEngine;
};

// Two seconds in which frame n is RGB (200, 4n, 0), and the left and right channels ramp apart.
Path MakeCountingClip()
{
    return MakeMedia("link-counting.mov", "-f lavfi -i \"color=s=64x48:r=30:d=2,format=gbrp,geq=r=200:g=4*N:b=0\""
                                          " -f lavfi -i \"aevalsrc=n/131072|-n/131072:s=48000:d=2\""
                                          " -c:v png -c:a pcm_f32le");
}

TEST_F(ExportTest, AnMP4HasTheExactFramesAndDurationAndItsIndexInFront)
{
    const Path source = MakeMedia("link-ntsc.mp4", "-f lavfi -i testsrc2=s=320x180:r=30000/1001:d=2.002"
                                                   " -f lavfi -i sine=r=44100:d=2.002 -ac 2 -vf setsar=4/3"
                                                   " -colorspace bt709 -pix_fmt yuv420p -crf 10");
    const Path film = Export(source, "it's: a film?%d.mp4");

    EXPECT_EQ(ProbeStream(film, "v", "codec_name,width,height,sample_aspect_ratio,pix_fmt"),
              "h264,320,180,4:3,yuv420p");
    EXPECT_EQ(ProbeStream(film, "v", "color_range,color_space,color_transfer,color_primaries"), "tv,bt709,bt709,bt709");
    EXPECT_EQ(ProbeStream(film, "v", "avg_frame_rate,start_time,duration,nb_frames"),
              "30000/1001,0.000000,2.002000,60");
    EXPECT_EQ(ProbeStream(film, "a", "codec_name,sample_rate,channels,start_time"), "aac,44100,2,0.000000");
    EXPECT_NEAR(std::stod(ProbeStream(film, "a", "duration")), 2.002, 0.001);
    const std::string bytes = ReadFile(film);
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mFolder.GetPath()), {}), 1);

    // The bar in the top left corner, and the one in the bottom right, keep their colours and their places.
    std::filesystem::rename(film, mFolder / "film.mp4");
    const Picture actual = DecodePictures(mFolder / "film.mp4").at(30), expected = DecodePictures(source).at(30);
    EXPECT_TRUE(IsNear(actual.At(25, 60), expected.At(25, 60), 8));
    EXPECT_TRUE(IsNear(actual.At(240, 60), expected.At(240, 60), 8));
}

TEST_F(ExportTest, AFlashAndAClickStayTogether)
{
    const std::string inputs =
        "-f lavfi -i \"color=s=64x48:r=30:d=4,geq=lum='if(between(N,90,92),235,16)':cb=128:cr=128\""
        " -f lavfi -i \"aevalsrc=between(t\\,3\\,3.01):d=4:s=";
    const Path sources[] = {
        MakeMedia("link-flash.mp4", inputs + "48000\""),
        MakeMedia("link-flash-variable.mp4", inputs + "44100\" -vf \"select='gt(n,59)+not(mod(n,4))'\" -vsync vfr"),
        MakeMedia("link-flash-192k.mov", inputs + "192000\" -c:a pcm_s24le"),
    };
    for (const Path& source : sources) {
        SCOPED_TRACE(source);
        const Path film = Export(source, "film.mp4");
        const std::vector<Picture> pictures = DecodePictures(film);
        const std::vector<float> samples = DecodeSamples(film);
        const double frameDuration = std::stod(ProbeStream(film, "v", "duration")) / pictures.size();
        const auto flash =
            std::ranges::find_if(pictures, [](const Picture& inFrame) { return inFrame.At(9, 9).red > 128; });
        const auto click = std::ranges::find_if(samples, [](float inSample) { return inSample > 0.4f; });
        const double samplesPerSecond =
            std::stod(ProbeStream(film, "a", "sample_rate")) * std::stod(ProbeStream(film, "a", "channels"));
        EXPECT_NEAR((click - samples.begin()) / samplesPerSecond, 3, 0.002);
        EXPECT_NEAR((flash - pictures.begin()) * frameDuration, 3, frameDuration);
    }
}

TEST_F(ExportTest, ALosslessClipIsExactAndMayBeRunAgain)
{
    const ExportSource clip(MakeCountingClip());
    ExportSession session(mEngine, clip.MakeParams(), mFolder / "film.mkv");
    const std::vector<Picture> expected = DecodePictures(MakeCountingClip());
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(session.Run(), kNXSuccess);
        const std::vector<Picture> pictures = DecodePictures(mFolder / "film.mkv");
        ASSERT_EQ(pictures.size(), expected.size());
        for (size_t n = 0; n < pictures.size(); ++n)
            EXPECT_TRUE(IsNear(pictures[n], expected[n], 0)) << "frame " << n;
        EXPECT_TRUE(DecodeSamples(mFolder / "film.mkv") == DecodeSamples(MakeCountingClip()));
        EXPECT_TRUE(session.GetEvents().ends.TakeAll().empty()) << "done comes once";
        std::filesystem::remove(mFolder / "film.mkv");
    }
}

TEST_F(ExportTest, AClipsLookAndWorkAreaApply)
{
    const ExportSource clip(MakeCountingClip());
    _NXOutputOptions look{};
    // The image's axes do not matter to a look that turns every colour into the same.
    for (size_t i = 0; i < std::size(look.table); ++i)
        look.table[i] = std::array<uint8_t, 3>{10, 120, 250}[i % 3];

    NXRenderSessionParams params = clip.MakeParams();
    params.name = u"With the description sent along";
    params.useWorkArea = true;
    params.sourceInfo.workInPoint = {1, 2};
    params.sourceInfo.workOutPoint = {3, 2};
    const Path plain = Export(params, "plain.mkv");
    const std::vector<Picture> pictures = DecodePictures(plain);
    ASSERT_EQ(pictures.size(), 30u);
    for (int n = 0; n < 30; ++n)
        EXPECT_EQ(pictures[n].At(5, 5), (RGB{200, 4 * (15 + n), 0}));
    const std::vector<float> all = DecodeSamples(MakeCountingClip());
    EXPECT_TRUE(DecodeSamples(plain) == std::vector(all.begin() + 2 * 24000, all.begin() + 2 * 72000));

    NXSetClipOutputOptions(clip.GetHandle(), &look);
    const std::vector<Picture> looked = DecodePictures(Export(params, "look.mkv"));
    ASSERT_EQ(looked.size(), 30u);
    EXPECT_TRUE(IsNear(looked[0].At(0, 0), {10, 120, 250}));
    EXPECT_TRUE(IsNear(looked[29].At(63, 47), {10, 120, 250}));
}

TEST_F(ExportTest, AHostsFramesComeOutUprightInOrderAndPaddedToAnEvenSize)
{
    const std::tuple<const char*, int, int, const char*, int> cases[] = {{"exact.mkv", 63, 47, "63,47", 0},
                                                                         {"tiny.mkv", 3, 2, "3,2", 0},
                                                                         {"even.mp4", 64, 48, "64,48", 4},
                                                                         {"odd.mp4", 63, 47, "64,48", 4}};
    for (const auto& [name, width, height, size, tolerance] : cases) {
        SCOPED_TRACE(name);
        ExportSession session(mEngine, MakeHostFedParams(12, width, height), mFolder / name);
        NXRunRenderSession(session.GetHandle());
        // Several are wanted at once, two at the least, and may be answered in any order.
        const NXRenderFrameRequest first = session.GetEvents().wantedFrames.Take();
        PublishFrames(session, 1);
        PublishFrame(session, first);
        PublishFrames(session, 10);
        ASSERT_EQ(session.AwaitEnd(), kNXSuccess);

        EXPECT_EQ(ProbeStream(mFolder / name, "v", "width,height"), size);
        EXPECT_EQ(ProbeStream(mFolder / name, "a", "index"), "");
        const std::vector<Picture> pictures = DecodePictures(mFolder / name);
        ASSERT_EQ(pictures.size(), 12u);
        for (int n = 0; n < 12; ++n) {
            EXPECT_TRUE(IsNear(pictures[n].At(0, 0), ColorOfFrame(n), tolerance)) << "frame " << n;
            EXPECT_TRUE(IsNear(pictures[n].At(pictures[n].width - 1, pictures[n].height - 1), kBlue, tolerance));
        }
    }
}

TEST_F(ExportTest, AHostsFramesMayHaveAnotherSizeAndFormat)
{
    const auto bytesOf = [](auto... inValues) {
        const std::array values{inValues...};
        return std::string(reinterpret_cast<const char*>(values.data()), sizeof values);
    };
    const std::pair<NXPixelProperties, std::string> orange[] = {
        {{.alpha = kNXAlphaStraight, .order = 1, .validity = 1}, {'\xff', '\xff', '\x80', '\0'}},
        {{.depth = kNXDepth15u, .alpha = kNXAlphaStraight, .validity = 1},
         bytesOf(uint16_t{0}, uint16_t{16448}, uint16_t{32768}, uint16_t{32768})},
        {{.depth = kNXDepth32f, .alpha = kNXAlphaIgnored, .validity = 1}, bytesOf(-1.0f, 0.502f, 7.0f, 1.0f)},
        {{.colorModel = 1, .videoRange = 1, .chroma = 1, .validity = 1}, {'\x35', '\x92', '\xc1', '\x92'}},
        {{.colorModel = 1, .matrix = 1, .videoRange = 1, .chroma = 1, .validity = 1}, {'\x3b', '\x8d', '\xbd', '\x8d'}},
    };
    ExportSession session(mEngine, MakeHostFedParams(std::size(orange)), mFolder / "film.mkv");
    NXRunRenderSession(session.GetHandle());
    for (const auto& [properties, pattern] : orange) {
        NXFrameDescription description{.pixelProperties = properties, .bounds = {0, 0, 20, 10}};
        const NXHandle frame = NXMakeVideoFrame(&description);
        auto* pixels = static_cast<char*>(NXMapVideoFrame(frame, &description));
        for (size_t i = 0; i < 10 * description.rowBytes; ++i)
            pixels[i] = pattern[i % pattern.size()];
        const _NXGUID request = session.GetEvents().wantedFrames.Take().request;
        NXPublishRenderedFrame(session.GetHandle(), frame, &request, kNXSuccess);
    }
    ASSERT_EQ(session.AwaitEnd(), kNXSuccess);
    for (const Picture& picture : DecodePictures(mFolder / "film.mkv"))
        EXPECT_TRUE(IsNear(picture.At(63, 47), {255, 128, 0}, 2));
}

TEST_F(ExportTest, SoundAloneKeepsItsChannels)
{
    const Path source =
        MakeMedia("link-surround.wav", "-f lavfi -i \"aevalsrc=0|0|0|0|sin(2000*t)/2|0:c=5.1(side):d=1\"");
    const Path film = Export(source, "sound.mp4");
    EXPECT_EQ(ProbeStream(film, "v", "index"), "");
    EXPECT_EQ(ProbeStream(film, "a", "channel_layout"), "5.1");
    const std::vector<float> samples = DecodeSamples(film);
    EXPECT_EQ((std::ranges::max_element(samples) - samples.begin()) % 6, 4);
}

TEST_F(ExportTest, APresetFileWinsOverThePresetWhenItExists)
{
    const ExportSource clip(MakeCountingClip());
    NXRenderSessionParams params = clip.MakeParams();
    // The encoder writes its settings into the stream.
    EXPECT_THAT(ReadFile(Export(params, "default.mp4")), testing::HasSubstr("crf=20.0"));

    Listener presets([&](_NXResult& inResult) {
        const auto& list = *static_cast<const NXExportPresetList*>(inResult.payload);
        for (const NXExportPreset& preset : std::span(&list.presets[0], list.count)) {
            if (preset.name == std::u16string(u"Draft"))
                params.preset = preset.identifier;
        }
    });
    NXGetZorbPresets(&mEngine.GetFormats().formats[0].identifier, Listener::Callback, &presets);
    presets.Take();
    const std::u16string presetPath = (mFolder / "preset.json").u16string();
    params.presetPath = presetPath.c_str();
    EXPECT_THAT(ReadFile(Export(params, "draft.mp4")), testing::HasSubstr("crf=28.0"));

    WriteFile(presetPath, R"({"quality": 33})");
    EXPECT_THAT(ReadFile(Export(params, "file.mp4")), testing::HasSubstr("crf=33.0"));
}

TEST_F(ExportTest, ExportsUnderWayFinishWhenTheLinkServerIsReplaced)
{
    ExportSession running(mEngine, MakeHostFedParams(20), mFolder / "running.mp4");
    ExportSession waiting(mEngine, MakeHostFedParams(3), mFolder / "waiting.mp4");
    NXRunRenderSession(running.GetHandle());
    PublishFrames(running, 4);

    const NXHostInfo host = MakeExportingHostInfo("Second");
    NXShutDownNuvexa(NXInitNuvexaIF(&host, nullptr, nullptr));
    NXRunRenderSession(waiting.GetHandle());
    PublishFrames(running, 16);
    EXPECT_EQ(running.AwaitEnd(), kNXSuccess);
    PublishFrames(waiting, 3);
    EXPECT_EQ(waiting.AwaitEnd(), kNXSuccess);
}

} // namespace
} // namespace nuvexatest
