#pragma once

#include <cstdint>

namespace platform {

// An X11 window that belongs to the host; 0 is no window.
using WindowId = uintptr_t;

struct WindowSize {
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const WindowSize&) const = default;
};

// Asks the X server. 0 x 0 when the window is gone or there is no display. Any thread may call it.
WindowSize GetWindowSize(WindowId inWindow);

} // namespace platform
