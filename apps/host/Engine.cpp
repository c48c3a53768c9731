#include "Engine.h"

#include <stdexcept>

namespace nuvexahost {

NXHostInfo Engine::DescribeHost()
{
    return {.applicationName = "nuvexa", .version = "1.0", .internalVersion = "1.0", .buildNumber = "0"};
}

NXHostInfo Engine::DescribeExportingHost()
{
    static const NXServerParams kSourceTypes{1, {{"json", "Sequence document"}}};
    NXHostInfo host = DescribeHost();
    host.serverName = host.applicationName;
    host.serverParams = &kSourceTypes;
    return host;
}

Engine::Engine(const NXHostInfo& inHost)
{
    // This program is linked with the library. A host that is not calls NXLoad instead.
    gNuvexaFunction = GetNuvexaFunction();
    mHandle = NXInitNuvexaIF(&inHost, Inbox::Receive, &mInbox);
    if (!mHandle)
        throw std::runtime_error("The engine could not be started.");

    // Files that are opened before this notice fail.
    if (TakeNotice().result.status != kNXSuccess) {
        NXShutDownNuvexa(mHandle);
        throw std::runtime_error("The engine's media server could not be started.");
    }
}

Engine::~Engine()
{
    NXShutDownNuvexa(mHandle);
}

Notice Engine::TakeNotice()
{
    for (;;) {
        Notice notice = mInbox.Take();
        if (notice.result.status != kNXStatusText && notice.result.status != kNXCodecQuestion)
            return notice;
    }
}

} // namespace nuvexahost
