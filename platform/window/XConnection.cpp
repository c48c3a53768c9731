#include "platform/window/XConnection.h"

#include "libs/core/Immortal.h"

#include <pthread.h>

#include <algorithm>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr uint8_t kEventTypeMask = 0x7F; // the top bit only says that a client sent the event

struct SharedConnection {
    std::mutex mutex;
    std::shared_ptr<XConnection> connection;
};

} // namespace

std::shared_ptr<XConnection> XConnection::ForWindow(WindowId inWindow)
{
    if (inWindow == 0 || inWindow > std::numeric_limits<xcb_window_t>::max())
        return nullptr;

    static tovikcore::Immortal<SharedConnection> shared;
    const std::lock_guard lock(shared->mutex);
    if (!shared->connection || xcb_connection_has_error(shared->connection->Get())) {
        auto connection = std::make_shared<XConnection>(xcb_connect(nullptr, nullptr));
        if (xcb_connection_has_error(connection->Get()))
            return nullptr;
        std::thread(&XConnection::ReadEvents, connection).detach();
        shared->connection = std::move(connection);
    }
    return shared->connection;
}

bool XConnection::Succeeded(xcb_void_cookie_t inRequest) const
{
    const XOwned<xcb_generic_error_t> error(xcb_request_check(Get(), inRequest));
    return !error && !xcb_connection_has_error(Get());
}

XOwned<xcb_get_geometry_reply_t> XConnection::GetGeometry(xcb_window_t inWindow) const
{
    return XOwned<xcb_get_geometry_reply_t>(xcb_get_geometry_reply(Get(), xcb_get_geometry(Get(), inWindow), nullptr));
}

void XConnection::AddWatch(const void* inOwner, xcb_window_t inWindow, std::function<void()> inOnRepaint)
{
    const std::lock_guard lock(mMutex);
    SelectEvents(inWindow, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    // The reply also proves that the selection is in force before the caller goes on to draw.
    if (const auto geometry = GetGeometry(inWindow))
        mWatches[inOwner] = {inWindow, {geometry->width, geometry->height}, std::move(inOnRepaint)};
}

void XConnection::RemoveWatch(const void* inOwner)
{
    decltype(mWatches)::node_type removed; // its handler dies after the lock is released
    const std::lock_guard lock(mMutex);
    removed = mWatches.extract(inOwner);
    if (!removed)
        return;
    const xcb_window_t window = removed.mapped().window;
    if (std::ranges::none_of(mWatches, [&](const auto& inEntry) { return inEntry.second.window == window; }))
        SelectEvents(window, XCB_EVENT_MASK_NO_EVENT);
}

// Event masks are per connection, so the host's own selection is not affected.
void XConnection::SelectEvents(xcb_window_t inWindow, uint32_t inMask) const
{
    xcb_change_window_attributes(Get(), inWindow, XCB_CW_EVENT_MASK, &inMask);
    xcb_flush(Get());
}

// Ends when the connection breaks. Errors of unchecked requests arrive here too, and are dropped.
void XConnection::ReadEvents()
{
    pthread_setname_np(pthread_self(), "NXWindowEvents");
    while (const XOwned<xcb_generic_event_t> event{xcb_wait_for_event(Get())})
        Dispatch(*event);
}

void XConnection::Dispatch(const xcb_generic_event_t& inEvent)
{
    const auto needsRepaint = [&](Watch& ioWatch) {
        switch (inEvent.response_type & kEventTypeMask) {
        case XCB_EXPOSE: {
            const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(inEvent);
            return expose.window == ioWatch.window && expose.count == 0;
        }
        case XCB_CONFIGURE_NOTIFY: {
            // A window that shrinks may get no expose, though its picture must be fitted anew.
            const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(inEvent);
            const WindowSize size{configure.width, configure.height};
            return configure.window == ioWatch.window && std::exchange(ioWatch.size, size) != size;
        }
        default:
            return false;
        }
    };

    std::vector<std::function<void()>> handlers;
    {
        const std::lock_guard lock(mMutex);
        for (auto& [owner, watch] : mWatches) {
            if (needsRepaint(watch))
                handlers.push_back(watch.onRepaint);
        }
    }
    for (const auto& handler : handlers)
        handler();
}

} // namespace platform
