/*
 * Tests presenting pixels to a window and watching it for repaints, against real windows on the X
 * server. The presenter tests send a ramp, in which a shifted, swapped or missing pixel shows up.
 * The watch test collects its callbacks in a mailbox, whose values tell which watch reported.
 */
#include "platform/window/WindowPresenter.h"
#include "platform/window/WindowWatch.h"
#include "tests/support/Mailbox.h"
#include "tests/support/window/TestWindow.h"

using namespace nuvexatest;
using namespace platform;

namespace {

// Transparent, and different in every row and column.
std::vector<uint8_t> MakeRamp(int inWidth, int inHeight)
{
    // The third byte tells apart positions that agree in their low bytes: (600, 402) becomes 88,
    // 146, 18, 0.
    std::vector<uint8_t> bytes;
    for (int y = 0; y < inHeight; ++y) {
        for (int x = 0; x < inWidth; ++x)
            bytes.insert(bytes.end(), {uint8_t(x), uint8_t(y), uint8_t(x / 256 + y / 256 * 16), 0});
    }
    return bytes;
}

} // namespace

TEST(WindowPresenter, ShowsEveryPixelOpaqueAtBothDepthsByBothTransports)
{
    for (const int depth : {24, 32}) {
        for (const auto transport : {WindowPresenter::Transport::kSharedMemory, WindowPresenter::Transport::kSocket}) {
            TestWindow window(1, 1, depth);
            WindowPresenter presenter(window.GetId(), transport);
            // The second size outgrows both the first segment and one request.
            for (const auto [width, height] : {WindowSize{33, 7}, WindowSize{601, 403}}) {
                // The one presenter has to follow the window through its sizes, with pictures of
                // 924 and then 968812 bytes.
                window.Resize(width, height);
                // Lies over the window's upper left corner while the picture is presented, so the
                // hidden part has to arrive as well.
                const TestWindow cover(50, 50);
                EXPECT_EQ(GetWindowSize(window.GetId()), (WindowSize{width, height}));

                const auto ramp = MakeRamp(width, height);
                ASSERT_TRUE(presenter.Present(PixelView::BottomRowFirst(ramp.data(), width, height, width * 4)));
                const Picture shown = window.Read();
                // A tolerance of 0 demands the exact colours.
                EXPECT_TRUE(IsNear(shown, Picture::FromBottomRowFirst(ramp.data(), width, height), 0));
                // The ramp's alpha is 0, so 255 proves that the presenter made the pixel opaque.
                // At depth 24 there is no alpha to check.
                EXPECT_TRUE(depth == 24 || shown.AlphaAt(5, 5) == 255);
            }
        }
    }
}

TEST(WindowPresenter, FailsOnlyForTheWindowThatIsGone)
{
    TestWindow doomed(8, 8), survivor(8, 8);
    WindowPresenter first(doomed.GetId()), second(survivor.GetId());
    const auto ramp = MakeRamp(8, 8);
    const auto picture = PixelView::TopRowFirst(ramp.data(), 8, 8, 32);
    // Presents once while the window exists, so that the later failure comes from a presenter that
    // has already worked.
    EXPECT_TRUE(first.Present(picture));

    doomed.Destroy();
    EXPECT_FALSE(first.Present(picture));
    // Constructing a presenter for a missing window must not throw, and the failure is left to
    // Present.
    EXPECT_FALSE(WindowPresenter(doomed.GetId()).Present(picture));
    EXPECT_EQ(GetWindowSize(doomed.GetId()), WindowSize{});
    EXPECT_TRUE(second.Present(picture));
}

TEST(WindowWatch, OutlivesAnotherWatchOfTheSameWindow)
{
    TestWindow window(8, 8);
    const auto repaints = std::make_shared<Mailbox<int>>();
    const WindowWatch kept(window.GetId(), [repaints] { repaints->Put(1); });
    // This watch is a temporary and ends with the statement. Ending it must not cut off the events
    // of the first watch, and a 2 in the mailbox would mean that it still reports.
    WindowWatch(window.GetId(), [repaints] { repaints->Put(2); });

    window.Expose();
    EXPECT_EQ(repaints->Take(), 1);
    window.Resize(4, 4);
    EXPECT_EQ(repaints->Take(), 1);
}
