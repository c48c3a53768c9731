#include "engine/ServerConnections.h"

#include "engine/MediaAcceleratorPath.h"
#include "libs/core/ErrorManager.h"
#include "libs/core/WeakBind.h"
#include "libs/medialink/BinaryData.h"
#include "libs/medialink/FileServer.h"
#include "libs/medialink/VantrelMediaServer.h"

#include <utility>

namespace NuvexaIF {

using tovikcore::WeakBind;
using vantrel::ConnectionStatus;

namespace {

// Answers whether the step ran to its end.
bool TryTo(const std::function<void()>& inStep)
{
    return tovikcore::config::GetErrorManager()->RunAndRecordErrors([&] {
        inStep();
        return 0;
    }) == 0;
}

} // namespace

ServerConnections::ServerConnections(std::shared_ptr<HostNotifier> inNotifier,
                                     std::shared_ptr<tovikcore::Executor> inExecutor, ConformingObserver inObserver)
    : mNotifier(std::move(inNotifier)), mExecutor(std::move(inExecutor)), mConformingObserver(std::move(inObserver))
{}

void ServerConnections::CreateMediaServer(uint32_t inParameter)
{
    mNotifier->NotifyHost(kNXStatusText, "CreateSourceServer:Creating NXServer");
    mExecutor->Post(WeakBind(&ServerConnections::RequestMediaServer, weak_from_this(), inParameter));
}

void ServerConnections::RequestMediaServer(uint32_t inParameter)
{
    const auto completion = WeakBind(&ServerConnections::OnMediaServerStatus, weak_from_this());
    if (!TryTo([&] { vantrel::VantrelMediaServer::CreateVantrelServer(completion, inParameter); })) {
        mNotifier->NotifyHost(kNXStatusText, "CreateSourceServer:Creating - Failed");
        mNotifier->NotifyHostStatus(kNXFailure);
    }
}

void ServerConnections::OnMediaServerStatus(ConnectionStatus inStatus,
                                            std::shared_ptr<vantrel::VantrelMediaServer> inServer)
{
    if (inStatus == ConnectionStatus::kOffline) {
        mNotifier->NotifyHost(kNXStatusText, "NXServerSstatus:Creating NXServer - Server OFFLINE!");
        mNotifier->NotifyHostStatus(kNXOffline);
        return;
    }
    {
        const std::lock_guard lock(mMutex);
        if (mDisconnected)
            return;
        mServers.media.swap(inServer);
        mServers.joinedProcessCoordination = processcoordination::InitializeClient();
    }
    mNotifier->NotifyHostStatus(kNXSuccess);
}

void ServerConnections::CallWithFileServer(FileServerTask inTask)
{
    std::unique_lock lock(mMutex);
    if (mServers.media && mServers.fileState == FileServerState::kNotRequested) {
        mServers.fileState = FileServerState::kConnecting;
        mExecutor->Post(WeakBind(&ServerConnections::ConnectFileServer, weak_from_this(), mServers.media));
    }
    if (mServers.fileState == FileServerState::kConnecting) {
        mServers.pendingTasks.push_back(std::move(inTask));
        return;
    }
    const std::shared_ptr<vantrel::FileServer> server = mServers.file;
    lock.unlock();
    inTask(server ? ConnectionStatus::kConnected : ConnectionStatus::kOffline, server);
}

void ServerConnections::ConnectFileServer(const std::shared_ptr<vantrel::VantrelMediaServer>& inMediaServer)
{
    const auto completion = WeakBind(&ServerConnections::OnFileServerStatus, weak_from_this());
    if (!TryTo([&] { inMediaServer->RequestFileServer(completion, GetMediaAcceleratorPathText()); }))
        OnFileServerStatus(ConnectionStatus::kOffline, nullptr);
}

void ServerConnections::OnFileServerStatus(ConnectionStatus inStatus, std::shared_ptr<vantrel::FileServer> inServer)
{
    if (inServer) {
        inServer->SetProgressCallback(WeakBind(&ServerConnections::OnFileServerProgress, weak_from_this()));
        inServer->SetCodecInvocationCallback(
            [notifier = mNotifier](const std::string& inCodec) { return notifier->OnCodecInvocation(inCodec); });
    }

    std::vector<FileServerTask> tasks;
    {
        const std::lock_guard lock(mMutex);
        if (mServers.fileState != FileServerState::kConnecting)
            return;
        mServers.file = inServer;
        mServers.fileState = inServer ? FileServerState::kConnected : FileServerState::kFailed;
        tasks.swap(mServers.pendingTasks);
    }

    if (!inServer)
        mNotifier->NotifyHost(kNXStatusText, "FileServerStatus: Creating linked VantrelMediaServer - Server OFFLINE!");
    // One task's error must not cost the others their answers.
    for (const FileServerTask& task : tasks)
        TryTo([&] { task(inStatus, inServer); });
}

void ServerConnections::OnFileServerProgress(const std::string& inKind, double inProgress,
                                             const std::vector<std::u16string>& inFiles)
{
    if (mConformingObserver && inKind == vantrel::FileServer::kProgressConforming && !inFiles.empty())
        mNotifier->GetGate().Pass([&] { mConformingObserver(inFiles.front(), inProgress); });
}

std::u16string ServerConnections::GetFileServerBuildString() const
{
    const std::lock_guard lock(mMutex);
    return mServers.file ? mServers.file->GetBuildString() : std::u16string();
}

void ServerConnections::Disconnect()
{
    Servers servers;
    {
        const std::lock_guard lock(mMutex);
        mDisconnected = true;
        std::swap(servers, mServers);
    }
    if (servers.joinedProcessCoordination)
        processcoordination::UninitializeClient();
}

} // namespace NuvexaIF
