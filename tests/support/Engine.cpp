/*
 * Lets a test act as a host of the engine library. LoadLibrary loads the built library before any
 * engine starts; ScopedEngine then starts one and waits for its first success. The engine reports
 * through Listener::Callback, which copies each result into a Notice and puts it in the mailbox
 * that Await reads.
 */
#include "tests/support/Engine.h"

#include <set>

namespace nuvexatest {

namespace {

NuvexaFunction OpenBuiltLibrary(NuvexaFunction (*inDefaultLoader)(), void*, void*, void*)
{
    // Once it is in the process, the default loader finds the library by its name.
    if (!dlopen(LibraryPath().c_str(), RTLD_NOW))
        throw std::runtime_error(dlerror());
    return inDefaultLoader();
}

} // namespace

Path LibraryPath()
{
    return BuildFolder() / "lib/libnuvexaif.so";
}

void LoadLibrary()
{
    // Does nothing when the library is loaded already, so each engine can call it.
    if (!NXIsLoaded() && !NXLoadWith(OpenBuiltLibrary, nullptr, nullptr, nullptr))
        throw std::runtime_error("The library has no entry point");
}

bool AnswersZeroOnFailure(int32_t inSelector)
{
    static const std::set<int32_t> sSelectors = {
        kNXInitNuvexaIF,
        kNXNewPlayer,
        kNXOpenClip,
        kNXBindClipToPlayer,
        kNXPlay,
        kNXPlaying,
        kNXIsStopped,
        kNXIsPaused,
        kNXReadyToPlay,
        kNXMakeVideoFrame,
        kNXMapVideoFrame,
        kNXGetUnitTests,
        kNXNewSequence,
        kNXNewSequenceTrack,
        kNXIsCompatibleVersion,
        kNXGetAppInstalled,
        kNXOpenQuorFileFromMemory,
        kNXSetLookFromJson,
        kNXGetClipPixelProperties,
        kNXOpenClipNoAudioConform,
        kNXRunSystemCompatibilityReport,
        kNXGetSystemCompatibilityReport,
    };
    return sSelectors.contains(inSelector);
}

NXHostInfo MakeHostInfo()
{
    return {.applicationName = "NuvexaTests", .version = "1.0", .internalVersion = "1", .buildNumber = "1"};
}

void Listener::Callback(_NXResult* inResult, NXStatusEnum inStatus)
{
    EXPECT_EQ(inResult->status, inStatus);
    Listener& listener = *static_cast<Listener*>(inResult->refcon);
    // The hook runs before the copy, so what it writes into the result also shows in the notice.
    if (listener.mHook)
        listener.mHook(*inResult);

    Notice notice{*inResult, {}, {}, std::this_thread::get_id()};
    if (inResult->payload)
        notice.bytes.assign(static_cast<const char*>(inResult->payload), inResult->payloadSize);
    // Nothing in a result says that its payload is a frame, but no text holds the zeros that end that record.
    if (inStatus == kNXSuccess && notice.bytes.size() == sizeof(NXClipFrameData) && notice.bytes.back() == '\0') {
        const auto frame = notice.As<NXClipFrameData>();
        // The record holds only a pointer to the pixels, so they are copied while the callback
        // still runs.
        notice.pixels.assign(static_cast<const char*>(frame.pixels), frame.dataSize);
    }
    // Comes last, because a waiting test may take the notice at once.
    listener.Put(std::move(notice));
}

Notice Listener::Await(NXStatusEnum inStatus)
{
    return TakeFirst([inStatus](const Notice& inNotice) { return inNotice.status == inStatus; });
}

ScopedEngine::ScopedEngine(const NXHostInfo& inHost, std::function<void(_NXResult&)> inHook)
    : mNotices(std::move(inHook))
{
    LoadLibrary();
    // The engine gets the address of mNotices, which is built before this body runs.
    mHandle = NXInitNuvexaIF(&inHost, Listener::Callback, &mNotices);
    if (!mHandle)
        throw std::runtime_error("The engine did not start");
    mNotices.Await(kNXSuccess);
}

ScopedEngine::~ScopedEngine()
{
    // Members are destroyed after this body, so callbacks during the shutdown still find mNotices.
    NXShutDownNuvexa(mHandle);
}

} // namespace nuvexatest
