#pragma once

#include "engine/HostNotifier.h"
#include "libs/core/Executor.h"
#include "libs/medialink/ConnectionStatus.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vantrel {
class FileServer;
class VantrelMediaServer;
} // namespace vantrel

namespace NuvexaIF {

// Given the file server, or kOffline and null.
using FileServerTask = std::function<void(vantrel::ConnectionStatus, std::shared_ptr<vantrel::FileServer>)>;

// Told how far the audio of the file at a path has been conformed.
using ConformingObserver = std::function<void(const std::u16string& inPath, double inProgress)>;

// The engine's way to the media layer: the media server, made once, and its file server, asked for at first need and
// never again after a failure. Neither the host nor a task is ever called under the lock.
class ServerConnections : public std::enable_shared_from_this<ServerConnections> {
public:
    ServerConnections(std::shared_ptr<HostNotifier> inNotifier, std::shared_ptr<tovikcore::Executor> inExecutor,
                      ConformingObserver inObserver);

    // Returns at once; the host is told the outcome.
    void CreateMediaServer(uint32_t inParameter);

    // Runs the task on this thread, unless the file server is still to connect: then it runs, in order of arrival, on
    // the thread that learns the outcome. Without a media server it fails at once.
    void CallWithFileServer(FileServerTask inTask);

    // Empty until the file server has connected.
    std::u16string GetFileServerBuildString() const;

    // Drops the servers, and the waiting tasks unrun. Completions still on their way are ignored.
    void Disconnect();

    // The completions of the two requests.
    void OnMediaServerStatus(vantrel::ConnectionStatus inStatus, std::shared_ptr<vantrel::VantrelMediaServer> inServer);
    void OnFileServerStatus(vantrel::ConnectionStatus inStatus, std::shared_ptr<vantrel::FileServer> inServer);

private:
    enum class FileServerState { kNotRequested, kConnecting, kConnected, kFailed };

    struct Servers {
        std::shared_ptr<vantrel::VantrelMediaServer> media;
        std::shared_ptr<vantrel::FileServer> file;
        FileServerState fileState = FileServerState::kNotRequested;
        std::vector<FileServerTask> pendingTasks;
        bool joinedProcessCoordination = false;
    };

    void RequestMediaServer(uint32_t inParameter);
    void ConnectFileServer(const std::shared_ptr<vantrel::VantrelMediaServer>& inMediaServer);
    void OnFileServerProgress(const std::string& inKind, double inProgress, const std::vector<std::u16string>& inFiles);

    const std::shared_ptr<HostNotifier> mNotifier;
    const std::shared_ptr<tovikcore::Executor> mExecutor;
    const ConformingObserver mConformingObserver;

    mutable std::mutex mMutex;
    Servers mServers;
    bool mDisconnected = false;
};

} // namespace NuvexaIF
