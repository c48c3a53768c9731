/*
 * Sets or reads the file server's folder through one shared helper. The helper finds the engine's
 * notifier, waits for the file server, and passes the request a completion that answers the host
 * through the gate.
 */
#include "engine/MediaCacheFolder.h"

#include "engine/Notifications.h"
#include "engine/NuvexaIF.h"
#include "libs/medialink/FileServer.h"

namespace NuvexaIF {

using vantrel::FileServer;

namespace {

void AskForFolder(HostCallback inTo, std::function<void(FileServer&, FileServer::PathCompletion)> inRequest)
{
    const std::shared_ptr<HostNotifier> notifier = NuvexaIF::GetHostNotifier();
    if (!notifier)
        return;
    // Both callbacks copy this answer, and with it the notifier, so the gate exists for as long as
    // a reply is pending. The length counts UTF-16 units without the final zero, and the host gets
    // bytes: a path of 5 units is sent as 10.
    const auto answer = [notifier, inTo](NXStatusEnum inStatus, const char16_t* inPath, size_t inLength) {
        notifier->GetGate().Pass(
            [&] { CallResultCallback(inTo.callback, inPath, inLength * sizeof(char16_t), inTo.refcon, inStatus); });
    };
    NuvexaIF::CallWithFileServer([answer, request = std::move(inRequest)](vantrel::ConnectionStatus,
                                                                          const std::shared_ptr<FileServer>& inServer) {
        if (!inServer)
            return answer(kNXOffline, nullptr, 0);
        request(*inServer,
                [answer](const std::u16string& inPath) { answer(kNXMediaCacheFolder, inPath.c_str(), inPath.size()); });
    });
}

} // namespace

void SetMediaCacheFolder(std::u16string inPath, HostCallback inCallback)
{
    AskForFolder(inCallback, [path = std::move(inPath)](FileServer& ioServer, FileServer::PathCompletion inCompletion) {
        ioServer.SetMediaAcceleratorPath(path, std::move(inCompletion));
    });
}

void GetMediaCacheFolder(HostCallback inCallback)
{
    // The member function fits as a request because its object becomes the first argument.
    AskForFolder(inCallback, &FileServer::GetMediaAcceleratorPath);
}

} // namespace NuvexaIF
