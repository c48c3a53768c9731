#pragma once

#include "engine/HostKind.h"
#include "engine/HostNotifier.h"
#include "engine/ServerConnections.h"
#include "libs/core/Executor.h"
#include "libs/core/SharedSlot.h"

#include <nuvexaif/Host.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace NuvexaIF {

class EncoderConnection;
class VTIFMemoryBalancer;

// The engine object: what lasts from the first initialisation to the last shutdown. There is at most one.
class NuvexaIF {
public:
    // Makes the process's engine, still without a media server.
    static std::shared_ptr<NuvexaIF> Create(HostCallback inCallback, ConformingObserver inObserver);

    // Silences the host's callback, lets the render thread finish its work and ends the engine. A thread that still
    // holds a reference then holds an engine that does nothing.
    static void Destroy();

    // These reach the process's engine from any thread. Without one they do nothing, and answer null, empty or kOther.
    static std::shared_ptr<NuvexaIF> Get();
    static bool IsEngineCreated() { return Get() != nullptr; }
    static std::shared_ptr<HostNotifier> GetHostNotifier();
    static std::shared_ptr<tovikcore::Executor> GetRenderExecutor();
    static std::shared_ptr<VTIFMemoryBalancer> GetMemoryBalancer();
    static std::shared_ptr<EncoderConnection> GetEncoderConnection();
    static HostKind GetHostApplicationKind();
    static std::u16string GetFileServerBuildString();
    // See EncoderConnection; nothing calls it.
    static const char16_t* GetFormatNameByIndex(std::uint16_t inIndex);
    static void NotifyHost(NXStatusEnum inStatus, const std::string& inText);
    static void NotifyHostStatus(NXStatusEnum inStatus);
    static void PostStatusText(const std::string& inText) { NotifyHost(kNXStatusText, inText); }
    static void PostStatusTextW(std::u16string_view inText);
    // Only the first call in an engine's life counts.
    static void InitMemoryBalancer(std::string_view inApplicationName, NXMemoryCallback inCallback);

    // See ServerConnections. Without an engine the task fails at once.
    static void CallWithFileServer(FileServerTask inTask);

    // The global handle, the same for the engine's whole life.
    const BindingHeader* GetHandle() const { return &mHandle; }
    // For a further initialisation: the last callback given wins.
    void SetHostCallback(HostCallback inCallback) { mNotifier->SetCallback(inCallback); }
    void SetHostApplicationKind(HostKind inKind) { mHostKind = inKind; }
    // Once, after Create; the parameter is the host's, passed on unread.
    void CreateMediaServer(uint32_t inParameter) { mConnections->CreateMediaServer(inParameter); }

private:
    NuvexaIF(HostCallback inCallback, ConformingObserver inObserver);

    const BindingHeader mHandle;
    const std::shared_ptr<HostNotifier> mNotifier;
    const std::shared_ptr<tovikcore::Executor> mRenderExecutor;
    const std::shared_ptr<ServerConnections> mConnections;
    const std::shared_ptr<EncoderConnection> mEncoderConnection;
    std::atomic<HostKind> mHostKind = HostKind::kOther;
    tovikcore::SharedSlot<VTIFMemoryBalancer> mMemoryBalancer;
};

} // namespace NuvexaIF
