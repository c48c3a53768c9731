#pragma once

#include "libs/core/FileDescriptor.h"

#include <cstdint>
#include <functional>
#include <string>

namespace toviktransport {

inline constexpr uint32_t kMaxMessageSize = 16 << 20;

struct Message {
    std::string bytes;
    // Travels beside the bytes, which is how shared memory reaches another process.
    tovikcore::FileDescriptor descriptor;
};

// One connection, carrying whole messages both ways. Send and Close may be called from any thread and never wait.
class Session {
public:
    using MessageHandler = std::function<void(Message)>;
    using ClosedHandler = std::function<void()>;

    virtual ~Session() = default;

    // The handlers run on the transport's threads, one at a time and in arrival order; inOnClosed runs last, exactly
    // once. A message handler that throws closes the connection. The session lives until it is closed.
    virtual void Start(MessageHandler inOnMessage, ClosedHandler inOnClosed) = 0;

    // Dropped once the connection is closed. An oversized message, or a peer that has stopped reading, closes it.
    virtual void Send(Message inMessage) = 0;

    virtual void Close() = 0;
};

} // namespace toviktransport
