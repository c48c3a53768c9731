/*
 * Opens a real X11 window for tests, changes it and reads its pixels back. The window lives on a
 * connection of its own, and requests that change it end with a round trip, so that code on other
 * connections sees the result. Reading goes through ReadRows, on which ReadWhen builds a polling
 * loop and Shows a check of one pixel.
 */
#include "tests/support/window/TestWindow.h"

#include "libs/core/CHandle.h"
#include "tests/support/Mailbox.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <thread>

namespace nuvexatest {
namespace {

// XCB allocates replies with malloc and leaves it to the caller to free them.
template <typename T>
using Reply = tovikcore::CHandle<T, std::free>;

// Takes the first visual of the depth. A screen may list depths without visuals, which serve
// pixmaps alone, so those are passed over.
xcb_visualid_t FindVisual(const xcb_screen_t* inScreen, int inDepth)
{
    for (auto depth = xcb_screen_allowed_depths_iterator(inScreen); depth.rem; xcb_depth_next(&depth)) {
        if (depth.data->depth == inDepth && depth.data->visuals_len > 0)
            return xcb_depth_visuals(depth.data)->visual_id;
    }
    throw std::runtime_error("The display has no visual of that depth");
}

} // namespace

TestWindow::TestWindow(int inWidth, int inHeight, int inDepth)
    : mConnection(xcb_connect(nullptr, nullptr)), mWidth(inWidth), mHeight(inHeight)
{
    if (xcb_connection_has_error(mConnection)) {
        // xcb_connect returns an object even when it fails, and the destructor does not run for a
        // constructor that throws, so it is released here.
        xcb_disconnect(mConnection);
        throw std::runtime_error("This test needs a display: run it through scripts/test or xvfb-run");
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data;
    const xcb_visualid_t visual = FindVisual(screen, inDepth);
    const xcb_colormap_t colormap = xcb_generate_id(mConnection);
    // A window whose visual differs from its parent's needs a colormap of that visual, and a
    // border pixel too, or the server refuses to create it.
    xcb_create_colormap(mConnection, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, visual);

    // Comes to 0xFF112233. The top byte makes the background opaque at depth 32.
    constexpr uint32_t kPixel = 0xFFu << 24 | kBackground.red << 16 | kBackground.green << 8 | kBackground.blue;
    // The values must follow the order of the mask's bits, from lowest to highest, not the order
    // in which the mask is written. Override-redirect keeps a window manager from moving or
    // resizing the window.
    const uint32_t values[] = {kPixel, 0, XCB_BACKING_STORE_ALWAYS, true, colormap};
    mWindow = xcb_generate_id(mConnection);
    xcb_create_window(
        mConnection, inDepth, mWindow, screen->root, 0, 0, inWidth, inHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
        XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_BACKING_STORE | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP,
        values);
    xcb_map_window(mConnection, mWindow);
    Synchronize();
}

TestWindow::~TestWindow()
{
    // The server destroys the window and the colormap along with the connection that made them.
    xcb_disconnect(mConnection);
}

void TestWindow::Resize(int inWidth, int inHeight)
{
    mWidth = inWidth;
    mHeight = inHeight;
    const int32_t values[] = {inWidth, inHeight};
    xcb_configure_window(mConnection, mWindow, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    Synchronize();
}

void TestWindow::Expose()
{
    // A width and height of 0 reach to the window's far edges, and true asks for the expose
    // events.
    xcb_clear_area(mConnection, true, mWindow, 0, 0, 0, 0);
    Synchronize();
}

void TestWindow::Destroy()
{
    xcb_destroy_window(mConnection, mWindow);
    Synchronize();
}

Picture TestWindow::ReadRows(int inTop, int inCount) const
{
    const auto request = xcb_get_image(mConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, mWindow, 0, inTop, mWidth, inCount, ~0u);
    const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(mConnection, request, nullptr));
    if (!image)
        throw std::runtime_error("The window cannot be read: it is gone, or larger than the screen");
    const uint8_t* bytes = xcb_get_image_data(image.get());
    return {mWidth, inCount, {bytes, bytes + xcb_get_image_data_length(image.get())}};
}

// The core protocol has no event for "somebody drew", so this looks again and again.
Picture TestWindow::ReadWhen(const std::function<bool(const Picture&)>& inAccept) const
{
    // The picture is tested before the clock, so at least one is read. After the deadline the last
    // one comes back unaccepted, and the caller has to check it again.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        Picture picture = Read();
        if (inAccept(picture) || std::chrono::steady_clock::now() > deadline)
            return picture;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

testing::AssertionResult TestWindow::Shows(int inX, int inY, const RGB& inColor, int inTolerance) const
{
    const auto check = [&](const Picture& inPicture) { return IsNear(inPicture.At(inX, inY), inColor, inTolerance); };
    // Checks the returned picture once more, so that a timeout yields a failure that describes the
    // last pixel seen.
    return check(ReadWhen([&](const Picture& inPicture) { return bool(check(inPicture)); }));
}

void TestWindow::Synchronize() const
{
    // The server handles a connection's requests in order, so once this reply arrives the earlier
    // ones are done. The answer itself does not matter.
    std::free(xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr));
}

} // namespace nuvexatest
