/*
 * Opens a plain X11 window through xcb and reduces its events to a few keys. The constructor
 * connects, creates the window, registers for the close message and only then maps it. After that
 * the caller polls WaitForKey, which handles one queued event at a time and sleeps only when none
 * is queued. Requests gather in a buffer until a reply is awaited or the connection is flushed.
 */
#include "Window.h"

#include <X11/keysym.h>
#include <poll.h>

#include <cstdlib>
#include <stdexcept>

namespace nuvexahost {
namespace {

// Replies and events are the caller's to free.
template <typename T>
auto Own(T* inReply)
{
    return std::unique_ptr<T, void (*)(void*)>(inReply, std::free);
}

} // namespace

Window::Window(int inWidth, int inHeight)
{
    int screenNumber = 0;
    mConnection.reset(xcb_connect(nullptr, &screenNumber));
    // xcb_connect does not return null on failure; the error is kept in the connection object,
    // which still has to be released.
    if (xcb_connection_has_error(Connection()))
        throw std::runtime_error("There is no display to play on; play in a desktop session, or under xvfb-run.");
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(Connection()));
    // The iterator starts at screen 0, so a display of :0.1 takes one step.
    for (; screenNumber > 0; --screenNumber)
        xcb_screen_next(&screen);

    mWindow = xcb_generate_id(Connection());
    const uint32_t events = XCB_EVENT_MASK_KEY_PRESS;
    xcb_create_window(Connection(), XCB_COPY_FROM_PARENT, mWindow, screen.data->root, 0, 0,
                      static_cast<uint16_t>(inWidth), static_cast<uint16_t>(inHeight), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen.data->root_visual, XCB_CW_EVENT_MASK, &events);
    // A window that lists this protocol is sent a message when the user closes it. Otherwise the
    // window manager may simply cut the connection.
    mDeleteAtom = GetAtom("WM_DELETE_WINDOW");
    xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, mWindow, GetAtom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1,
                        &mDeleteAtom);
    xcb_map_window(Connection(), mWindow);

    // The engine has a connection of its own. This round trip also makes sure that the window exists for it.
    mTextAtom = GetAtom("UTF8_STRING");
}

void Window::SetTitle(const std::string& inTitle)
{
    xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, mWindow, XCB_ATOM_WM_NAME, mTextAtom, 8,
                        static_cast<uint32_t>(inTitle.size()), inTitle.data());
    // No reply is awaited here, so without a flush the title could stay in the buffer.
    xcb_flush(Connection());
}

std::optional<Window::Key> Window::WaitForKey(std::chrono::milliseconds inTimeout)
{
    const auto event = Own(xcb_poll_for_event(Connection()));
    // A lost connection counts as quitting, or the caller would loop on without ever getting a
    // key.
    if (xcb_connection_has_error(Connection()))
        return Key::kQuit;
    if (!event) {
        // Input that wakes the poll is not read here; the next call picks it up.
        pollfd socket{.fd = xcb_get_file_descriptor(Connection()), .events = POLLIN};
        poll(&socket, 1, static_cast<int>(inTimeout.count()));
        return std::nullopt;
    }

    // The top bit marks an event sent by another client, as the window manager's close message is.
    constexpr int kSentByClient = 0x80;
    switch (event->response_type & ~kSentByClient) {
    case XCB_KEY_PRESS:
        return ToKey(reinterpret_cast<const xcb_key_press_event_t&>(*event).detail);
    case XCB_CLIENT_MESSAGE:
        if (reinterpret_cast<const xcb_client_message_event_t&>(*event).data.data32[0] == mDeleteAtom)
            return Key::kQuit;
    }
    return std::nullopt;
}

xcb_atom_t Window::GetAtom(const std::string& inName) const
{
    const auto request = xcb_intern_atom(Connection(), false, static_cast<uint16_t>(inName.size()), inName.data());
    const auto reply = Own(xcb_intern_atom_reply(Connection(), request, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<Window::Key> Window::ToKey(xcb_keycode_t inCode) const
{
    const auto request = xcb_get_keyboard_mapping(Connection(), inCode, 1);
    const auto mapping = Own(xcb_get_keyboard_mapping_reply(Connection(), request, nullptr));
    if (!mapping || xcb_get_keyboard_mapping_keysyms_length(mapping.get()) == 0)
        return std::nullopt;

    constexpr std::pair<xcb_keysym_t, Key> kKeys[] = {{XK_q, Key::kQuit},    {XK_space, Key::kSpace},
                                                      {XK_Left, Key::kLeft}, {XK_Right, Key::kRight},
                                                      {XK_Up, Key::kUp},     {XK_Down, Key::kDown}};
    for (const auto& [symbol, key] : kKeys) {
        // The first symbol of a key is the one without modifiers, so q still quits with Shift or
        // Caps Lock on.
        if (symbol == *xcb_get_keyboard_mapping_keysyms(mapping.get()))
            return key;
    }
    return std::nullopt;
}

} // namespace nuvexahost
