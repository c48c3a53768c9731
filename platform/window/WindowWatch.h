#pragma once

#include "platform/window/Window.h"

#include <functional>
#include <memory>

namespace platform {

class XConnection;

// Reports, for as long as it lives, that a window was exposed or resized. Does nothing without a display.
class WindowWatch {
public:
    // inOnRepaint runs on the thread that serves every window, so it must be brief and must not throw. The
    // destructor does not wait for it: it may run once more afterwards, and so holds its target weakly.
    WindowWatch(WindowId inWindow, std::function<void()> inOnRepaint);
    ~WindowWatch();

    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

private:
    const std::shared_ptr<XConnection> mConnection;
};

} // namespace platform
