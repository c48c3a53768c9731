#pragma once

#include "libs/marshal/RPCClient.h"
#include "libs/medialink/protocol/EncoderArguments.h"

#include <sys/types.h>

namespace vantrel {

// One running encoder program and the connection to it.
class EncoderProcess {
public:
    using ProgressHandler = std::function<void(const tovikcore::Guid& inJob, double inProgress)>;

    // Starts the program from the link-manager folder, or else from beside this library; never through a shell or
    // PATH, with inSettings on its command line. Both handlers run on the connection's thread. Raises LinkError.
    EncoderProcess(const EncoderSettings& inSettings, ProgressHandler inOnProgress, std::function<void()> inOnEnded);

    // Kills the program and collects it. It keeps nothing worth an orderly end, and so cannot hold up a shutdown.
    ~EncoderProcess();

    tovikmarshal::RPCClient& GetClient() { return *mClient; }

private:
    const std::shared_ptr<tovikmarshal::MessageRegistrar> mRegistrar;
    std::optional<tovikmarshal::RPCClient> mClient;
    pid_t mProcess = -1;
};

} // namespace vantrel
