#include "engine/NuvexaIF.h"

#include "engine/EncoderConnection.h"
#include "engine/Handles.h"
#include "engine/NuvexaErrorManager.h"
#include "engine/VTIFMemoryBalancer.h"
#include "libs/core/Immortal.h"
#include "libs/core/Text.h"

namespace NuvexaIF {

namespace {
tovikcore::Immortal<tovikcore::SharedSlot<NuvexaIF>> gEngine;
}

NuvexaIF::NuvexaIF(HostCallback inCallback, ConformingObserver inObserver)
    : mHandle(MakeBindingHeader(this)), mNotifier(std::make_shared<HostNotifier>(mHandle, inCallback)),
      mRenderExecutor(tovikcore::CreateAsyncThreadedExecutor("VTIF render thread")),
      mConnections(std::make_shared<ServerConnections>(mNotifier, mRenderExecutor, std::move(inObserver))),
      mEncoderConnection(std::make_shared<EncoderConnection>(mNotifier))
{}

std::shared_ptr<NuvexaIF> NuvexaIF::Create(HostCallback inCallback, ConformingObserver inObserver)
{
    const std::shared_ptr<NuvexaIF> engine(new NuvexaIF(inCallback, std::move(inObserver)));
    tovikcore::config::SetErrorManager(std::make_shared<NuvexaErrorManager>());
    gEngine->Exchange(engine);
    return engine;
}

void NuvexaIF::Destroy()
{
    const std::shared_ptr<NuvexaIF> engine = Get();
    if (!engine)
        return;
    engine->mNotifier->GetGate().Close();
    // Queued jobs still find the engine that they were posted for.
    engine->mRenderExecutor->Stop();
    gEngine->Exchange(nullptr);
    engine->mMemoryBalancer.Exchange(nullptr);
    engine->mEncoderConnection->Disconnect();
    engine->mConnections->Disconnect();
    tovikcore::config::ResetToDefaultErrorManager();
}

std::shared_ptr<NuvexaIF> NuvexaIF::Get()
{
    return gEngine->Get();
}

std::shared_ptr<HostNotifier> NuvexaIF::GetHostNotifier()
{
    const auto engine = Get();
    return engine ? engine->mNotifier : nullptr;
}

std::shared_ptr<tovikcore::Executor> NuvexaIF::GetRenderExecutor()
{
    const auto engine = Get();
    return engine ? engine->mRenderExecutor : nullptr;
}

std::shared_ptr<VTIFMemoryBalancer> NuvexaIF::GetMemoryBalancer()
{
    const auto engine = Get();
    return engine ? engine->mMemoryBalancer.Get() : nullptr;
}

std::shared_ptr<EncoderConnection> NuvexaIF::GetEncoderConnection()
{
    const auto engine = Get();
    return engine ? engine->mEncoderConnection : nullptr;
}

const char16_t* NuvexaIF::GetFormatNameByIndex(std::uint16_t inIndex)
{
    const auto connection = GetEncoderConnection();
    return connection ? connection->GetFormatNameByIndex(inIndex) : nullptr;
}

HostKind NuvexaIF::GetHostApplicationKind()
{
    const auto engine = Get();
    return engine ? engine->mHostKind.load() : HostKind::kOther;
}

std::u16string NuvexaIF::GetFileServerBuildString()
{
    const auto engine = Get();
    return engine ? engine->mConnections->GetFileServerBuildString() : std::u16string();
}

void NuvexaIF::NotifyHost(NXStatusEnum inStatus, const std::string& inText)
{
    if (const auto notifier = GetHostNotifier())
        notifier->NotifyHost(inStatus, inText);
}

void NuvexaIF::NotifyHostStatus(NXStatusEnum inStatus)
{
    if (const auto notifier = GetHostNotifier())
        notifier->NotifyHostStatus(inStatus);
}

void NuvexaIF::PostStatusTextW(std::u16string_view inText)
{
    PostStatusText(tovikcore::UTF16to8(inText));
}

void NuvexaIF::InitMemoryBalancer(std::string_view inApplicationName, NXMemoryCallback inCallback)
{
    if (const auto engine = Get(); engine && !engine->mMemoryBalancer.Get()) {
        engine->mMemoryBalancer.SetIfEmpty(
            std::make_shared<VTIFMemoryBalancer>(inApplicationName, inCallback, engine->mNotifier));
    }
}

void NuvexaIF::CallWithFileServer(FileServerTask inTask)
{
    if (const auto engine = Get())
        engine->mConnections->CallWithFileServer(std::move(inTask));
    else
        inTask(vantrel::ConnectionStatus::kOffline, nullptr);
}

} // namespace NuvexaIF
