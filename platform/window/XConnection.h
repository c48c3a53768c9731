#pragma once

#include "libs/core/CHandle.h"
#include "platform/window/Window.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

// A reply, an event or an error from XCB.
template <typename T>
using XOwned = tovikcore::CHandle<T, std::free>;

// The process's own connection to the X server, apart from the host's, with the thread that reads its events.
// Internal to this folder.
class XConnection {
public:
    // Connects on first use, and again after the server was lost. Null without a display or a plausible window.
    static std::shared_ptr<XConnection> ForWindow(WindowId inWindow);

    explicit XConnection(xcb_connection_t* inConnection) : mConnection(inConnection) {}

    xcb_connection_t* Get() const { return mConnection.get(); }

    // Waits until the server has carried out a checked request.
    bool Succeeded(xcb_void_cookie_t inRequest) const;

    // Null when the window is gone.
    XOwned<xcb_get_geometry_reply_t> GetGeometry(xcb_window_t inWindow) const;

    // inOwner names the watch for its removal.
    void AddWatch(const void* inOwner, xcb_window_t inWindow, std::function<void()> inOnRepaint);
    void RemoveWatch(const void* inOwner);

private:
    struct Watch {
        xcb_window_t window;
        WindowSize size;
        std::function<void()> onRepaint;
    };

    void ReadEvents();
    void Dispatch(const xcb_generic_event_t& inEvent);
    void SelectEvents(xcb_window_t inWindow, uint32_t inMask) const;

    const tovikcore::CHandle<xcb_connection_t, xcb_disconnect> mConnection;
    std::mutex mMutex;
    std::map<const void*, Watch> mWatches;
};

} // namespace platform
