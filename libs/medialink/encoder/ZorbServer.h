#pragma once

#include "libs/medialink/encoder/EncoderServer.h"

#include <mutex>

namespace vantrel {

// Connects to the encoder program. Every server that it hands out is disconnected when it goes.
class ZorbServer {
public:
    ~ZorbServer();

    // Each call starts a program of its own, which is told both settings on its command line.
    void RequestEncoderServer(EncoderServer::Completion inCompletion, bool inHeadless,
                              const std::u16string& inMediaAcceleratorPath);

private:
    std::mutex mMutex;
    std::vector<std::weak_ptr<EncoderServer>> mServers;
};

} // namespace vantrel
