/*
 * Plays media in the real host on an X display and acts as its user. The host runs in a second
 * thread while the test polls window titles, which show the position, and sends key presses to the
 * window it found. Titles are the test's only view of the player, so each step waits for one
 * before typing on. The exit code and output are collected once the player has ended.
 */
#include "libs/core/CHandle.h"
#include "tests/support/Commands.h"
#include "tests/support/Mailbox.h"
#include "tests/support/NumberedMedia.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <future>
#include <span>

namespace nuvexatest {
namespace {

// XCB allocates its replies with malloc and leaves it to the caller to free them.
template <typename T>
using Reply = tovikcore::CHandle<T, std::free>;

// Sits at the display: reads the titles of its windows and types into them.
class User {
public:
    // Finds the window whose title matches. False when none does in time.
    bool AwaitTitle(const std::string& inBeginning, const std::string& inEnd)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(X())).data->root;
        while (std::chrono::steady_clock::now() < deadline) {
            // Asked anew on each pass, as the window appears some time after the start and its
            // title changes while it plays.
            const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(X(), xcb_query_tree(X(), root), nullptr));
            for (const xcb_window_t window : std::span(xcb_query_tree_children(tree.get()), tree->children_len)) {
                if (const std::string title = GetTitle(window);
                    title.starts_with(inBeginning) && title.ends_with(inEnd)) {
                    // Type sends to this window, so it needs an AwaitTitle that succeeded before
                    // it.
                    mWindow = window;
                    return true;
                }
            }
            std::this_thread::yield();
        }
        return false;
    }

    void Type(std::initializer_list<xcb_keysym_t> inKeys)
    {
        const xcb_setup_t& setup = *xcb_get_setup(X());
        const auto request =
            xcb_get_keyboard_mapping(X(), setup.min_keycode, setup.max_keycode - setup.min_keycode + 1);
        const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(X(), request, nullptr));
        // The reply's length counts units of four bytes, which is the size of a key symbol, so it
        // is also the number of symbols.
        const std::span symbols(xcb_get_keyboard_mapping_keysyms(mapping.get()), mapping->length);

        for (const xcb_keysym_t key : inKeys) {
            // The table holds a fixed number of symbols for each key code. With 7 a key and a
            // lowest code of 8, a symbol at index 400 is in row 57, so its code is 65. The symbol
            // must be on the keyboard.
            const auto row = (std::ranges::find(symbols, key) - symbols.begin()) / mapping->keysyms_per_keycode;
            const xcb_key_press_event_t event{.response_type = XCB_KEY_PRESS,
                                              .detail = static_cast<xcb_keycode_t>(setup.min_keycode + row),
                                              .event = mWindow};
            // Goes straight to the window, whether or not it has the focus.
            xcb_send_event(X(), false, mWindow, XCB_EVENT_MASK_KEY_PRESS, reinterpret_cast<const char*>(&event));
        }
        // XCB buffers requests; without this the keys could stay unsent while the test waits.
        xcb_flush(X());
    }

private:
    xcb_connection_t* X() const { return mConnection.get(); }

    std::string GetTitle(xcb_window_t inWindow) const
    {
        // The limit counts units of four bytes, so up to 256 bytes of the title are read.
        const auto request = xcb_get_property(X(), false, inWindow, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64);
        const Reply<xcb_get_property_reply_t> title(xcb_get_property_reply(X(), request, nullptr));
        // A window may close between the listing and this request; it then has no reply and counts
        // as untitled.
        return title ? std::string(static_cast<char*>(xcb_get_property_value(title.get())), title->value_len) : "";
    }

    const tovikcore::CHandle<xcb_connection_t, xcb_disconnect> mConnection{xcb_connect(nullptr, nullptr)};
    xcb_window_t mWindow = 0;
};

std::string PlayCommand(const Path& inFile, const std::string& inOptions = "")
{
    // The time limit ends a player that hangs. Otherwise the future would block for good, even
    // after a failed assertion, as its destructor waits for the thread.
    return "SDL_AUDIODRIVER=none timeout 100 " + Quote(BuildFolder() / "bin/nuvexa") + " play " + Quote(inFile) + " " +
           inOptions + " 2>&1";
}

TEST(PlayCommand, PlaysShowsThePositionObeysTheKeysAndEndsWithTheMedia)
{
    // 150 pictures at 25 a second last 6 s, the total in the title.
    const Path clip = MakeMedia("keys.mp4", "-f lavfi -i " + Quote(NumberedPictures(150, "25")));
    auto run = std::async(std::launch::async, RunCommand, PlayCommand(clip));

    User user;
    ASSERT_TRUE(user.AwaitTitle("keys.mp4", "/ 0:06.00"));
    // Two Downs of 5 s reach the start of a 6 s clip from wherever the pause fell. Three Rights
    // and a Left then leave picture 2, at 0.08, and Up adds 5 s, which makes 5.08.
    user.Type({XK_space, XK_Down, XK_Down, XK_Right, XK_Right, XK_Right, XK_Left, XK_Up});
    ASSERT_TRUE(user.AwaitTitle("keys.mp4  0:05.08", "paused"));
    // Paused at the end, it waits.
    user.Type({XK_Up});
    // Another 5 s would pass the end, so it stops at the last picture: 149 / 25 = 5.96.
    ASSERT_TRUE(user.AwaitTitle("keys.mp4  0:05.96", "paused"));
    user.Type({XK_Left});
    ASSERT_TRUE(user.AwaitTitle("keys.mp4  0:05.92", "paused"));
    user.Type({XK_space});
    const CommandResult result = run.get();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "");

    const CommandResult blind = RunCommand("DISPLAY= " + PlayCommand(clip));
    EXPECT_EQ(blind.exitCode, 1);
    EXPECT_EQ(blind.output, "nuvexa: There is no display to play on; play in a desktop session, or under xvfb-run.\n");
}

TEST(PlayCommand, EndsWithTheSoundAndLoopsUntilQuit)
{
    // The limit's own exit code is 124, so 0 also shows that the player ended by itself.
    EXPECT_EQ(RunCommand(PlayCommand(MakeMedia("beep.wav", "-f lavfi -i sine=d=0.5"))).exitCode, 0);

    const Path clip = MakeMedia("loop.mp4", "-f lavfi -i " + Quote(NumberedPictures(50, "25")));
    auto run = std::async(std::launch::async, RunCommand, PlayCommand(clip, "--loop"));
    User user;
    // Has to come before the wait for 0:00, which the first pass shows as well.
    ASSERT_TRUE(user.AwaitTitle("loop.mp4  0:01.", "/ 0:02.00"));
    // Only a loop comes back to the start by itself.
    ASSERT_TRUE(user.AwaitTitle("loop.mp4  0:00.", "/ 0:02.00"));
    user.Type({XK_q});
    EXPECT_EQ(run.get().exitCode, 0);
}

} // namespace
} // namespace nuvexatest
