/*
 * Puts posters, clips, documents and colour tables on a player and reads the window's pixels back
 * to see what was drawn. Tests change one thing at a time and then look at a few points, so each
 * check also depends on what earlier steps left on the screen. The poster test runs once for each
 * of three devices; the others use a single one.
 */
#include "tests/support/Commands.h"
#include "tests/support/OpenedClip.h"
#include "tests/support/SampleDocuments.h"
#include "tests/support/player/TestPlayer.h"

#include <algorithm>

namespace nuvexatest {
namespace {

// 16 x 9 pixels, red in the rows that come first in memory and blue in the others.
struct Poster {
    // A row holds 16 * 4 = 64 bytes of pixels and 16 of padding, so code that ignores the row
    // length shows a skewed picture.
    static constexpr int kWidth = 16, kHeight = 9, kRowBytes = 80;

    // fill_n counts pixels, not bytes: at 20 pixels a row, padding included, 80 of them are the
    // first four of the nine rows.
    Poster() : pixels(kRowBytes * kHeight / 4, 0xff0000ff) { std::fill_n(pixels.begin(), kRowBytes, 0xffff0000); }

    // The record points into pixels, so the Poster must outlive its use.
    NXPosterFrameData Describe(bool inBottomUp) const
    {
        return {kRowBytes, kWidth, kHeight, {1, 1}, inBottomUp, {}, kRowBytes * kHeight, 0, pixels.data()};
    }

    std::vector<uint32_t> pixels;
};

// Maps every colour to one.
_NXOutputOptions MakeFlatLook(const RGB& inColor)
{
    _NXOutputOptions look{};
    // The table is a run of red, green and blue values: index 3 is the red of the second entry.
    for (size_t i = 0; i < sizeof look.table; ++i)
        look.table[i] = static_cast<uint8_t>(std::array{inColor.red, inColor.green, inColor.blue}[i % 3]);
    return look;
}

class ViewOnDeviceTest : public PlaybackTest, public testing::WithParamInterface<Device> {};

TEST_P(ViewOnDeviceTest, PostersAreUprightAndYieldToFrames)
{
    TestPlayer player(GetParam());
    const Poster poster;
    for (const bool bottomUp : {true, false}) {
        NXPosterFrameData record = poster.Describe(bottomUp);
        // One byte short of the 720 that the rows need, the poster is not drawn. On the second
        // pass this also has to take down the poster of the first.
        record.dataSize -= 1;
        NXSetPosterImage(player, &record);
        EXPECT_TRUE(player.window.Shows(160, 20, kBlack));

        record = poster.Describe(bottomUp);
        NXSetPosterImage(player, &record);
        EXPECT_TRUE(player.window.Shows(160, 20, bottomUp ? kBlue : kRed));
        EXPECT_TRUE(player.window.Shows(160, 160, bottomUp ? kRed : kBlue));
    }
    // 65536 * 65536 is 2^32, which becomes 0 in 32 bits. The other row lengths are negative,
    // shorter than 16 pixels, or zero. The poster set last stays, as the red after the still
    // shows.
    for (const auto& [rowBytes, height] : {std::pair{1 << 16, 1 << 16}, {-80, 9}, {8, 9}, {0, 9}}) {
        NXPosterFrameData record = poster.Describe(true);
        record.rowBytes = rowBytes;
        record.height = height;
        EXPECT_EQ(NXSetPosterImage(player, &record), -1);
    }

    // A still has no frames of its own.
    const OpenedClip still(MakeMedia("green.png", "-f lavfi -i color=green:s=32x18 -frames:v 1"));
    player.Bind(still);
    player.window.Expose();
    EXPECT_TRUE(player.window.Shows(160, 20, kRed));

    const OpenedClip opened(MakeNumberedClip("30", 24, false));
    player.Bind(opened);
    player.Seek({21, 30});
    EXPECT_TRUE(player.ShowsFrame(21));
    // This draws the poster over the frame only until the next repaint.
    UpdatePosterFrame(player);
    EXPECT_TRUE(player.window.Shows(160, 20, kRed));
    player.window.Expose();
    EXPECT_TRUE(player.ShowsFrame(21));

    EXPECT_TRUE(NXBindClipToPlayer(player, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(player.window.Shows(160, 20, kRed));
    player.Bind(opened);
    EXPECT_TRUE(player.ShowsFrame(0));
}

INSTANTIATE_TEST_SUITE_P(, ViewOnDeviceTest, testing::Values(Device::kOpenGL, Device::kDirect2D, Device::kDirect3D11));

using ViewTest = PlaybackTest;

TEST_F(ViewTest, PicturesKeepTheirShape)
{
    // Both are seen as 4:3, with a white right half. The second is played at half its width.
    const std::string picture = "-f lavfi -i 'color=s=2x2:d=1,format=gray,geq=255*X,scale=";
    for (const std::string& recipe : {picture + "64:96:flags=neighbor,setsar=2' -c:v libx264",
                                      picture + "1280:960:flags=neighbor,setsar=1' -c:v mpeg2video"}) {
        SCOPED_TRACE(recipe);
        const OpenedClip opened(MakeMedia("shape.mkv", recipe + " -pix_fmt yuv420p"));
        TestPlayer player;
        player.options.matteBlue = 255;
        player.Bind(opened);

        // At 180 high, a 4:3 picture is 240 wide and centred from 40 to 280. The points lie just
        // beside the middle at 160 and the right edge at 280.
        const auto isRight = [](const Picture& inRead) {
            return IsNear(inRead.At(154, 4), kBlack, 8) && IsNear(inRead.At(166, 4), kWhite, 8) &&
                   IsNear(inRead.At(276, 176), kWhite, 8) && !IsNear(inRead.At(284, 90), kWhite, 8);
        };
        EXPECT_TRUE(isRight(player.window.ReadWhen(isRight)));
        ASSERT_TRUE(NXPlay(player, true));
        player.notices.Await(kNXNextFrame);
        player.notices.Await(kNXNextFrame);
        player.window.Expose();
        EXPECT_TRUE(isRight(player.window.ReadWhen(isRight)));
    }
}

TEST_F(ViewTest, TheSampleDocumentsAreComposedAsTheirGuideSays)
{
    const SampleFolder folder;
    const OpenedClip fade(folder / "fade-with-music.json"), inset(folder / "picture-in-picture.json");
    TestPlayer player(Device::kOpenGL, 640, 360);

    player.Bind(fade);
    player.Seek({66, 30});
    EXPECT_TRUE(player.window.Shows(320, 180, {179, 35, 21}, 3));
    player.Bind(inset);
    player.Seek({105, 30});
    EXPECT_TRUE(player.window.Shows(520, 270, {50, 36, 191}, 3));
    EXPECT_TRUE(player.window.Shows(320, 180, {200, 144, 0}, 3));
}

TEST_F(ViewTest, LooksAndOutputTablesColourTheFrames)
{
    const OpenedClip opened(MakeNumberedClip("30", 24, false));
    TestPlayer player;
    player.Bind(opened);
    EXPECT_TRUE(player.ShowsFrame(0));

    const _NXOutputOptions look = MakeFlatLook(kGreen);
    NXSetClipOutputOptions(opened, &look);
    EXPECT_TRUE(player.window.Shows(160, 90, kGreen));

    // The output table works on what the clip's look has produced, so blue wins over green. The
    // red table with a size of 100 is ignored and the blue one stays.
    _NXOutputOptions output = MakeFlatLook(kBlue);
    NXSetPlayerOutputOptions(player, &output);
    output = MakeFlatLook(kRed);
    output.tableSize = 100;
    NXSetPlayerOutputOptions(player, &output);
    player.Seek({1, 30});
    EXPECT_TRUE(player.window.Shows(160, 90, kBlue));
}

TEST_F(ViewTest, FramesAreHeldWhileViewUpdatesAreOff)
{
    const OpenedClip opened(MakeNumberedClip("30", 24, false));
    TestPlayer player;
    player.Bind(opened);
    EXPECT_TRUE(player.ShowsFrame(0));

    NXEnablePlayerViewUpdates(player, false);
    ASSERT_TRUE(NXPlay(player, false));
    // Notices go on as usual while the window keeps frame 0.
    EXPECT_GE(player.TakeUntilStopped().size(), 4u);
    EXPECT_EQ(ReadPictureNumber(player.window.Read()), 0);
    NXEnablePlayerViewUpdates(player, true);
    EXPECT_TRUE(player.ShowsFrame(23));

    // The same holds for a binding that begins while they are off.
    NXEnablePlayerViewUpdates(player, false);
    player.Bind(opened);
    player.Seek({9, 30});
    NXEnablePlayerViewUpdates(player, true);
    EXPECT_TRUE(player.ShowsFrame(9));
}

} // namespace
} // namespace nuvexatest
