/*
 * Runs the engine's real start and stop only at the ends of a count of initialisations. The first
 * InitializeNuvexaIF goes through StartEngine; while an engine exists, later ones only adopt the
 * new host details and callback and raise the count. ShutDownNuvexa lowers the count and runs
 * StopEngine when it reaches zero. Whether to start is judged by the engine's existence and
 * whether to stop by the count, so the two must change together.
 */
#include "api/Lifecycle.h"

#include "api/Arguments.h"
#include "engine/Localizer.h"
#include "engine/MediaAcceleratorPath.h"
#include "engine/NuvexaIF.h"
#include "libs/audiodevice/Resampler.h"
#include "libs/core/Config.h"
#include "libs/core/ScopeExit.h"
#include "libs/core/Text.h"
#include "libs/medialink/manager/VantrelManager.h"
#include "libs/transport/UnixSocket.h"
#include "link/LinkService.h"
#include "model/base/SequenceThread.h"
#include "model/clip/ClipArchive.h"
#include "model/clip/NXClip.h"
#include "model/sequence/LoadStatusMap.h"
#include "playback/EnginePlaybackFactory.h"
#include "playback/PlayerLibrarySetup.h"

#include <array>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace NuvexaIF {

namespace config = tovikcore::config;

namespace {

// Initialisations not yet undone. StartEngine sets it to 1 outright, and later initialisations add
// to it.
std::atomic<uint32_t> gInitializationCount;

// Throws for a version text that does not begin with a 32-bit number.
std::vector<config::Parameter> MakeProcessParameters(const NXHostInfo& inHost)
{
    // Only the leading number counts: "24.1" gives 24 and the rest of the text is ignored.
    const int32_t major = std::stoi(Required(inHost.version));
    const int32_t minor = std::stoi(Required(inHost.internalVersion));
    const int32_t build = std::stoi(Required(inHost.buildNumber));
    return {
        {config::kAppShortName, std::string(Required(inHost.applicationName))},
        {config::kAppMajorVersion, major},
        {config::kAppMinorVersion, minor},
        {config::kAppPatchVersion, build},
        {config::kAppBuildNumber, build},
        {config::kSuiteVersion, major},
        {config::kSuiteBrandingVersion, minor},
        {config::kSuiteBrandingMinorVersion, build},
        {config::kAppIsHeadless, true},
    };
}

// The part of an initialisation that a repeated one does again.
void AdoptHost(NuvexaIF& ioEngine, const NXHostInfo& inHost)
{
    ioEngine.SetHostApplicationKind(ClassifyHostApplication(inHost.applicationName));
    StartLinkServer(inHost.serverName, inHost.serverParams);
}

void RelayConformingProgress(const std::u16string& inPath, double inProgress)
{
    // Progress arrives for a path, not for a clip, so it is passed to each clip found with that
    // path.
    ForEachClipWithPath(inPath, [=](const NXClip& inClip) { inClip.NotifyStatus(kNXConformingProgress, inProgress); });
}

// Upper modules go first: their queued work may still need the engine.
void StopEngine()
{
    TerminatePlayerLibrary();
    StopLinkService();
    StopSequenceThread();
    NXPreparedMediaRegistry::Instance().Clear();
    ClearGlobalLoadStatusMap();
    NuvexaIF::Destroy();

    // Pairs with NotifyProcessBegin in StartEngine, so it is sent only after the modules above
    // have ended.
    config::NotifyProcessEnd(std::array{config::Parameter{config::kProcessExitStatus, 0}});
}

const BindingHeader* StartEngine(const NXHostInfo& inHost, HostCallback inCallback)
{
    // The record is judged before anything is taken from it, as some settings can be made only once.
    const std::vector<config::Parameter> parameters = MakeProcessParameters(inHost);
    InitializeLocaleAndConfig(inHost);
    config::NotifyProcessBegin(parameters);
    toviktransport::RemoveAbandonedFolders();
    SetPlaybackFactory(&GetEnginePlaybackFactory());

    // From here until Dismiss, an exception runs StopEngine, which must therefore cope with a
    // half-made start, such as one where Create threw and the sequence thread was never started.
    // The guard is declared before the engine pointer because locals are destroyed in reverse
    // order: this function's hold on the engine is gone before StopEngine runs.
    tovikcore::ScopeExit undo(StopEngine);
    const std::shared_ptr<NuvexaIF> engine = NuvexaIF::Create(inCallback, RelayConformingProgress);
    // Clips that the host kept from an earlier engine need it too.
    StartSequenceThread();
    AdoptHost(*engine, inHost);
    undo.Dismiss();

    // Last, because the host hears of it, and may use any selector from then on.
    gInitializationCount = 1;
    engine->CreateMediaServer(inHost.mediaServerParameter);
    return engine->GetHandle();
}

} // namespace

void InitializeLocaleAndConfig(const NXHostInfo& inHost)
{
    using tovikcore::AsciiToUTF16;
    // These texts are mandatory, while a null locale falls back to en_US. The compatibility report
    // calls this function too, without starting an engine.
    config::InitializeClientInfo({
        .name = AsciiToUTF16(Required(inHost.applicationName)),
        .version = AsciiToUTF16(Required(inHost.version)),
        .internalVersion = AsciiToUTF16(Required(inHost.internalVersion)),
        .buildNumber = AsciiToUTF16(Required(inHost.buildNumber)),
        .company = u"Orvane",
        .locale = AsciiToUTF16(inHost.locale ? inHost.locale : "en_US"),
        .headless = true,
    });
    InstallLocalizer();
    // A null folder leaves the manager's setting as it was.
    if (inHost.linkManagerFolder)
        vantrel::SetVantrelManagerFolderPath(inHost.linkManagerFolder);
    SetMediaAcceleratorPathText(inHost.mediaAcceleratorPath);
    tovikaudiodevice::AudioDeviceResamplerRegistry::GetInstance().SetResamplerToUse(tovikaudiodevice::kLinearResampler);
}

const BindingHeader* InitializeNuvexaIF(const NXHostInfo* inHost, HostCallback inCallback)
{
    const std::shared_ptr<NuvexaIF> engine = NuvexaIF::Get();
    // Only this path needs inHost. Once an engine exists, null is accepted and the earlier host
    // details stay in force.
    if (!engine)
        return StartEngine(*Required(inHost), inCallback);

    if (inHost)
        AdoptHost(*engine, *inHost);
    // A repeated initialisation without a callback keeps the one already set.
    if (inCallback.callback)
        engine->SetHostCallback(inCallback);
    // Raised after the steps that may throw, so a failed call leaves the count alone and needs no
    // shutdown to match it.
    ++gInitializationCount;
    return engine->GetHandle();
}

void RequireEngine()
{
    if (!NuvexaIF::IsEngineCreated())
        throw std::logic_error("there is no engine");
}

void ShutDownNuvexa()
{
    // Ignores a shutdown without a matching initialisation. The count is unsigned, so lowering it
    // from 0 would wrap to 4294967295 and the engine could no longer be stopped in step with its
    // users.
    if (gInitializationCount == 0)
        return;
    // After two initialisations, the first shutdown takes 2 to 1 and leaves the engine running;
    // the second takes 1 to 0 and stops it.
    if (--gInitializationCount == 0)
        StopEngine();
}

} // namespace NuvexaIF
