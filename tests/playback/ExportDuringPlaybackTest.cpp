#include "tests/support/Exporting.h"
#include "tests/support/OpenedClip.h"
#include "tests/support/player/TestPlayer.h"

namespace nuvexatest {
namespace {

TEST(ExportDuringPlayback, NeitherDisturbsTheOthersPictures)
{
    setenv("SDL_AUDIODRIVER", "none", true);
    const ExportingEngine engine;
    const TemporaryFolder folder;

    // With so narrow a cache window, the player and the export need different clips most of the time.
    constexpr int kFramesEach = 30, kSegments = 8;
    std::string document = MakeDocument("video", std::vector(kSegments, MakeNumberedClip("30", kFramesEach, true)), 1);
    document.insert(1, R"("cacheWindowMinusHint": 0, "cacheWindowPlusHint": 0.5,)");
    WriteFile(folder / "film.json", document);
    const ExportSource source(folder / "film.json");

    // The software device draws the shared layer tree on a thread of its own.
    TestPlayer player(Device::kDirect2D);
    player.Bind(source.GetHandle());
    const NXInOutPoint range{{6, 1}, {7, 1}, true};
    NXSetPlayerInOutPoint(player, &range);
    ASSERT_TRUE(NXPlay(player, true));
    player.notices.Await(kNXNextFrame);

    ExportSession session(engine, source.MakeParams(), folder / "film.mkv");
    NXRunRenderSession(session.GetHandle());
    while (session.GetEvents().progress.Take() < 1)
        ASSERT_GE(ReadPictureNumber(player.window.Read()), 0);
    ASSERT_EQ(session.GetEvents().ends.Take(), kNXSuccess);

    NXPause(player);
    EXPECT_TRUE(player.ShowsFrame(player.GetPosition().frame % kFramesEach));
    const std::vector<Picture> pictures = DecodePictures(folder / "film.mkv");
    ASSERT_EQ(std::ssize(pictures), kSegments * kFramesEach);
    for (int frame = 0; frame < kSegments * kFramesEach; ++frame)
        ASSERT_EQ(ReadPictureNumber(pictures[frame]), frame % kFramesEach) << "frame " << frame;
}

} // namespace
} // namespace nuvexatest
