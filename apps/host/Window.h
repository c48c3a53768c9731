#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace nuvexahost {

// A top-level X11 window for the engine to draw in. The engine repaints it by itself; this only listens for keys.
class Window {
public:
    // Closing the window counts as kQuit.
    enum class Key { kQuit, kSpace, kLeft, kRight, kUp, kDown };

    // Throws without a display.
    Window(int inWidth, int inHeight);

    uint64_t GetId() const { return mWindow; }
    void SetTitle(const std::string& inTitle);

    // Nothing when the time runs out or something else happens first.
    std::optional<Key> WaitForKey(std::chrono::milliseconds inTimeout);

private:
    xcb_connection_t* Connection() const { return mConnection.get(); }
    xcb_atom_t GetAtom(const std::string& inName) const;
    std::optional<Key> ToKey(xcb_keycode_t inCode) const;

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> mConnection{nullptr, xcb_disconnect};
    xcb_window_t mWindow = 0;
    xcb_atom_t mDeleteAtom = 0;
    xcb_atom_t mTextAtom = 0;
};

} // namespace nuvexahost
