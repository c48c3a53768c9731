#pragma once

#include <cstdint>

namespace vantrel {

// How a request for a server, a source or a renderer ended.
enum class ConnectionStatus : int32_t {
    kConnected = 0,
    kOffline = 1, // nothing comes with it
};

} // namespace vantrel
