#include "api/HandlerTable.h"
#include "api/Lifecycle.h"
#include "engine/MediaCacheFolder.h"

#include <nuvexaif/Host.h>

namespace NuvexaIF {

namespace {

bool IsCompatibleVersion(int32_t inVersion)
{
    return inVersion >> 16 == kNXInterfaceVersion >> 16;
}

const BindingHeader* Initialize(int32_t inVersion, const NXHostInfo* inHost, Completion inCallback)
{
    return IsCompatibleVersion(inVersion) ? InitializeNuvexaIF(inHost, inCallback) : nullptr;
}

int64_t TestIntegerSizes(NXUnitTestReport inReport)
{
    inReport(sizeof(NXint32_t) == 4, "NXint32_t is 4 bytes");
    return inReport(sizeof(NXuint32_t) == 4, "NXuint32_t is 4 bytes");
}

constexpr NXUnitTest kUnitTests[] = {{"sizeof", TestIntegerSizes}, {nullptr, nullptr}};

} // namespace

void AddEngineHandlers(HandlerTable& ioTable)
{
    ioTable.Add(kNXInitNuvexaIF, Initialize);
    ioTable.Add(kNXShutDownNuvexa, ShutDownNuvexa);
    ioTable.Add(kNXIsCompatibleVersion, IsCompatibleVersion);
    ioTable.Add(kNXGetVersion, [] { return kNXInterfaceVersion; });
    ioTable.Add(kNXGetAppInstalled, [] { return true; });
    ioTable.Add(kNXGetUnitTests, [] { return kUnitTests; });
    // Without an engine the callback would never come, so the host must not wait for it.
    ioTable.Add(kNXSetMediaCacheFolder, [](std::u16string_view inPath, Completion inCompletion) {
        RequireEngine();
        SetMediaCacheFolder(std::u16string(inPath), inCompletion);
    });
    ioTable.Add(kNXGetMediaCacheFolder, [](Completion inCompletion) {
        RequireEngine();
        GetMediaCacheFolder(inCompletion);
    });

    // Hosts may call these, but their entry line is all that they do.
    for (const NXSelector selector : {kNXMemoryBallancer, kNXDrawFrame, kNXGetDisplayDescription})
        ioTable.Add(selector, [] {});
}

} // namespace NuvexaIF
