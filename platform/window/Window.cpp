/*
 * Looks up a window's size through XConnection; without a connection or a geometry reply, the
 * default WindowSize is the answer.
 */
#include "platform/window/Window.h"

#include "platform/window/XConnection.h"

namespace platform {

WindowSize GetWindowSize(WindowId inWindow)
{
    const auto connection = XConnection::ForWindow(inWindow);
    const auto geometry = connection ? connection->GetGeometry(static_cast<xcb_window_t>(inWindow)) : nullptr;
    return geometry ? WindowSize{geometry->width, geometry->height} : WindowSize{};
}

} // namespace platform
