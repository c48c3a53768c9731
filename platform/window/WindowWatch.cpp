/*
 * Ties a repaint handler to the shared X connection from construction to destruction, with the
 * watch's own address as the key for its removal.
 */
#include "platform/window/WindowWatch.h"

#include "platform/window/XConnection.h"

namespace platform {

WindowWatch::WindowWatch(WindowId inWindow, std::function<void()> inOnRepaint)
    : mConnection(XConnection::ForWindow(inWindow))
{
    // The connection is null without a display or for an implausible window, and the watch then
    // stays idle.
    if (mConnection)
        mConnection->AddWatch(this, static_cast<xcb_window_t>(inWindow), std::move(inOnRepaint));
}

WindowWatch::~WindowWatch()
{
    if (mConnection)
        mConnection->RemoveWatch(this);
}

} // namespace platform
