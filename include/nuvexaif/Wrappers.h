// One typed function per selector; Selectors.h says what each does. C++ only.
//
// Load the library first (Loader.h). Most wrappers that take a handle reach the entry point through
// the handle itself when nothing is loaded, and so work in a module that has never loaded anything.
#pragma once

#include <nuvexaif/Export.h>
#include <nuvexaif/Host.h>
#include <nuvexaif/Loader.h>
#include <nuvexaif/Players.h>
#include <nuvexaif/Selectors.h>

#include <type_traits>

using NXHandle = const BindingHeader*;

namespace nxdetail {

template <class Value>
void* ToArgument(Value inValue)
{
    // The detour through intptr_t lets one expression serve data pointers, const ones, function
    // pointers and nullptr. A direct reinterpret_cast to void* would reject a pointer to const and
    // a null pointer constant.
    if constexpr (std::is_pointer_v<Value> || std::is_null_pointer_v<Value>) {
        return reinterpret_cast<void*>(reinterpret_cast<intptr_t>(inValue));
    } else {
        return reinterpret_cast<void*>(static_cast<intptr_t>(inValue));
    }
}

// Calls `inFunction` with the given arguments, from a1 on, and nulls for the rest.
template <class Answer, class... Values>
Answer CallFunction(NuvexaFunction inFunction, int32_t inSelector, Values... inValues)
{
    // Slots without an initialiser are null, so with no values at all the five are null. A sixth
    // value does not compile.
    void* const arguments[5] = {ToArgument(inValues)...};
    const int64_t answer = inFunction(inSelector, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4]);
    // The entry point answers an int64_t whatever the selector. Handles and texts are turned back
    // into pointers here; for a bool, any non-zero answer becomes true.
    if constexpr (std::is_pointer_v<Answer>) {
        return reinterpret_cast<Answer>(answer);
    } else {
        return static_cast<Answer>(answer);
    }
}

// For selectors without an object, and for a few with one. The first value lands in a1, so a
// wrapper without a handle has to pass nullptr there: Call(kNXMakeUniqueID, nullptr, outId) puts
// outId in a2. The stored entry point is read at each call and not tested, so the library must
// have been loaded.
template <class Answer = int64_t, class... Values>
Answer Call(int32_t inSelector, Values... inValues)
{
    return CallFunction<Answer>(gNuvexaFunction, inSelector, inValues...);
}

// Through the stored entry point when there is one, as the handle may be one that was given up: the library checks
// a handle before it reads it. A module that has loaded nothing reaches the entry point through the handle itself.
template <class Answer = int64_t, class... Values>
Answer CallObject(int32_t inSelector, NXHandle inHandle, Values... inValues)
{
    // The condition groups as (stored or null handle) ? stored : the handle's own. A null handle
    // is thus never dereferenced, but it relies on the stored entry point, where the selector then
    // fails. Only a live handle works in a module that has loaded nothing.
    const NuvexaFunction function = gNuvexaFunction || !inHandle ? gNuvexaFunction : inHandle->function;
    // The handle takes a1, so the wrapper's further values start at a2 and at most four of them
    // fit.
    return CallFunction<Answer>(function, inSelector, inHandle, inValues...);
}

} // namespace nxdetail

// ---- The engine

inline BindingHeader* NXInitNuvexaIF(const NXHostInfo* inHost, NXResultCallback inCallback, void* inRefcon)
{
    // The version sent is the one in the headers that the caller was compiled with, which lets the
    // library compare it with its own.
    return nxdetail::Call<BindingHeader*>(kNXInitNuvexaIF, nullptr, kNXInterfaceVersion, inHost, inCallback, inRefcon);
}
// For hosts that do not describe themselves: the fields not set below keep the values that the
// empty braces give them. The record can live on the stack because the library reads or copies it
// before the selector returns.
inline BindingHeader* NXInitNuvexaIF(NXResultCallback inCallback, void* inRefcon)
{
    NXHostInfo host{};
    host.applicationName = "Lumivex";
    host.version = host.internalVersion = "3.0";
    host.buildNumber = "0";
    return NXInitNuvexaIF(&host, inCallback, inRefcon);
}
// Call it once for each successful NXInitNuvexaIF, since initialisations are counted.
inline int64_t NXShutDownNuvexa(NXHandle inEngine)
{
    return nxdetail::CallObject(kNXShutDownNuvexa, inEngine);
}
// Asks about the interface version of these headers, not of the library, which NXGetVersion
// reports.
inline bool NXIsCompatibleVersion()
{
    return nxdetail::Call<bool>(kNXIsCompatibleVersion, nullptr, kNXInterfaceVersion);
}
inline int64_t NXGetVersion()
{
    return nxdetail::Call(kNXGetVersion);
}
inline int64_t NXGetAppInstalled()
{
    return nxdetail::Call(kNXGetAppInstalled);
}
inline const NXUnitTest* NXGetUnitTests()
{
    return nxdetail::Call<const NXUnitTest*>(kNXGetUnitTests);
}
// Takes no callback because the list goes to the engine callback in force, the one last given to
// NXInitNuvexaIF. The answer returned here is not the list.
inline int64_t NXGetSupportedFormats()
{
    return nxdetail::Call(kNXGetSupportedFormats);
}
inline int64_t NXSetMediaCacheFolder(const char16_t* inPath, NXResultCallback inCallback, void* inRefcon)
{
    // The null after the path fills a3, which this selector does not use, and keeps the callback
    // in a4 and its refcon in a5. The same filler appears in the other wrappers that have a
    // callback but no a3.
    return nxdetail::Call(kNXSetMediaCacheFolder, nullptr, inPath, nullptr, inCallback, inRefcon);
}
inline int64_t NXGetMediaCacheFolder(NXResultCallback inCallback, void* inRefcon)
{
    return nxdetail::Call(kNXGetMediaCacheFolder, nullptr, nullptr, nullptr, inCallback, inRefcon);
}

// ---- The machine

inline int64_t NXSniffIODevices(NXResultCallback inCallback, void* inRefcon, bool inProbeSoftware, bool inDirect3D11)
{
    // The callback is made before this returns, so the refcon may point to a local variable of the
    // caller.
    return nxdetail::Call(kNXSniffIODevices, nullptr, inProbeSoftware, inDirect3D11, inCallback, inRefcon);
}
inline int64_t NXRunSystemCompatibilityReport(const NXHostInfo* inHost, const char16_t* inListPath)
{
    return nxdetail::Call(kNXRunSystemCompatibilityReport, nullptr, inHost, inListPath);
}
// The buffer needs one byte more than the length that NXRunSystemCompatibilityReport answered: 121
// bytes for a length of 120. Run the report first, as this only copies out the last one.
inline int64_t NXGetSystemCompatibilityReport(char* outReport)
{
    return nxdetail::Call(kNXGetSystemCompatibilityReport, nullptr, nullptr, outReport);
}

// ---- Sharing memory with other applications

inline int64_t NXInitMemoryBalancer(const char* inName, NXMemoryCallback inCallback)
{
    return nxdetail::Call(kNXInitMemoryBalancer, nullptr, inName, inCallback);
}
inline int64_t NXMemoryBalancerSetApplicationState(const NXApplicationState* inState)
{
    return nxdetail::Call(kNXMemoryBalancerSetApplicationState, nullptr, inState);
}
inline uint64_t NXMemoryBalancerGetMinimumMemoryToUseForOtherApplications()
{
    // Starting from 0 makes a failed call look like a missing balancer; the selector's own answer
    // is dropped.
    uint64_t amount = 0;
    nxdetail::Call(kNXMemoryBalancerGetMinimumMemoryToUseForOtherApplications, nullptr, &amount);
    return amount;
}
inline uint64_t NXMemoryBalancerGetMemoryToUseForOtherApplications()
{
    uint64_t amount = 0;
    nxdetail::Call(kNXMemoryBalancerGetMemoryToUseForOtherApplications, nullptr, &amount);
    return amount;
}
inline int64_t NXMemoryBalancerSetMemoryToUseForOtherApplications(const uint64_t* inAmount)
{
    return nxdetail::Call(kNXMemoryBalancerSetMemoryToUseForOtherApplications, nullptr, inAmount);
}

// ---- Identifiers and times

inline _NXGUID* NXMakeUniqueID(_NXGUID* outId)
{
    nxdetail::Call(kNXMakeUniqueID, nullptr, outId);
    return outId;
}
// As with NXMakeUniqueID, the returned pointer is not a sign that the text was accepted.
inline _NXGUID* NXMakeID(_NXGUID* outId, const char* inText)
{
    nxdetail::Call(kNXMakeID, nullptr, outId, inText);
    return outId;
}
// Provide kNXIDStringLength + 1 characters, the last one for the terminator.
inline int64_t NXGetIDString(const _NXGUID* inId, char* outText)
{
    return nxdetail::Call(kNXGetIDString, nullptr, inId, outText);
}
// The left operand is replaced by the result: 1/4 plus 1/4 leaves 1/2 in it, not 2/4. Check the
// answer of this and the next three, because after a failure the left operand still holds its old
// value and can pass for a result.
inline int64_t NXTime64Add(Time64* ioLeft, const Time64* inRight)
{
    return nxdetail::Call(kNXTime64Add, nullptr, ioLeft, inRight);
}
inline int64_t NXTime64Subtract(Time64* ioLeft, const Time64* inRight)
{
    return nxdetail::Call(kNXTime64Subtract, nullptr, ioLeft, inRight);
}
inline int64_t NXTime64Multiply(Time64* ioLeft, const Time64* inRight)
{
    return nxdetail::Call(kNXTime64Multiply, nullptr, ioLeft, inRight);
}
inline int64_t NXTime64Divide(Time64* ioLeft, const Time64* inRight)
{
    return nxdetail::Call(kNXTime64Divide, nullptr, ioLeft, inRight);
}
// Unlike NXGetIDString, this writes no terminator. Add one in a buffer that is a character longer
// before treating the text as a C string.
inline int64_t NXTime64Archive(char* outText, const Time64* inTime)
{
    return nxdetail::Call(kNXTime64Archive, nullptr, outText, inTime);
}
// Since the text is not checked, pass only what NXTime64Archive wrote, in its full length.
inline int64_t NXTime64Unarchive(Time64* outTime, const char* inText)
{
    return nxdetail::Call(kNXTime64Unarchive, nullptr, outTime, inText);
}

// ---- Video frames

inline BindingHeader* NXMakeVideoFrame(const NXFrameDescription* inDescription)
{
    return nxdetail::Call<BindingHeader*>(kNXMakeVideoFrame, nullptr, inDescription);
}
// The returned pointer must not be used once the frame has been freed or handed to
// NXPublishRenderedFrame.
inline void* NXMapVideoFrame(NXHandle inFrame, NXFrameDescription* outDescription)
{
    return nxdetail::CallObject<void*>(kNXMapVideoFrame, inFrame, outDescription);
}
inline int64_t NXFreeVideoFrame(NXHandle inFrame)
{
    return nxdetail::CallObject(kNXFreeVideoFrame, inFrame);
}

// ---- Clips

inline BindingHeader* NXOpenClip(const char16_t* inPath, NXResultCallback inCallback, void* inRefcon)
{
    return nxdetail::Call<BindingHeader*>(kNXOpenClip, nullptr, inPath, nullptr, inCallback, inRefcon);
}
inline BindingHeader* NXOpenClipNoAudioConform(const char16_t* inPath, NXResultCallback inCallback, void* inRefcon)
{
    return nxdetail::Call<BindingHeader*>(kNXOpenClipNoAudioConform, nullptr, inPath, nullptr, inCallback, inRefcon);
}
inline int64_t NXCloseClip(NXHandle inClip)
{
    return nxdetail::CallObject(kNXCloseClip, inClip);
}
inline int64_t NXSetClipStatusCallback(NXHandle inClip, NXResultCallback inCallback, void* inRefcon)
{
    // Uses Call, so even with a live handle the module must have loaded the library itself.
    // NXProvidePreparedMedia and NXProvideLayerTreeDefinition share this condition.
    return nxdetail::Call(kNXSetClipStatusCallback, inClip, nullptr, nullptr, inCallback, inRefcon);
}
// Initialise the record beforehand, or use it only after the open has succeeded, as an early call
// writes nothing to it.
inline int64_t NXGetSourceInfo(NXHandle inClip, NXSourceInfo* outInfo)
{
    return nxdetail::CallObject(kNXGetSourceInfo, inClip, outInfo);
}
// Usually called twice: with null to learn the number, say 3, and then with room for 3 entries and
// a capacity of 3.
inline int64_t NXGetClipPixelProperties(NXHandle inClip, NXPixelProperties* outProperties, int32_t inCapacity)
{
    return nxdetail::CallObject(kNXGetClipPixelProperties, inClip, outProperties, inCapacity);
}
// A 16:9 picture fitted into 1600 by 1600 gives 1600 by 900, with 350 left free above and below.
inline int64_t NXFitClipToRect(NXHandle inClip, NXRect* ioRect)
{
    return nxdetail::CallObject(kNXFitClipToRect, inClip, ioRect);
}
// The identifier comes last here but travels in a2. The callback can run before this returns, so
// have its data ready and hold no lock that it takes.
inline int64_t NXGetXMP(NXHandle inClip, NXResultCallback inCallback, void* inRefcon, _NXGUID* outOperation)
{
    return nxdetail::CallObject(kNXGetXMP, inClip, outOperation, nullptr, inCallback, inRefcon);
}
inline int64_t NXGetClipFrameData(NXHandle inClip, const _NXGetFrameOptions* inOptions, NXResultCallback inCallback,
                                  void* inRefcon, _NXGUID* outOperation)
{
    // Here the options take a2 and the identifier a3, whereas NXGetXMP and NXRarivuroTransitions
    // send the identifier in a2. Swapping them would still compile, as each argument ends up as a
    // void*.
    return nxdetail::CallObject(kNXGetClipFrameData, inClip, inOptions, outOperation, inCallback, inRefcon);
}
// Gives back no operation identifier, unlike NXGetClipFrameData. The frame that reaches the
// callback is released with NXFreeVideoFrame.
inline int64_t NXRenderVideo(NXHandle inClip, const NXRenderVideoRequest* inRequest, NXResultCallback inCallback,
                             void* inRefcon)
{
    return nxdetail::CallObject(kNXRenderVideo, inClip, inRequest, nullptr, inCallback, inRefcon);
}
inline int64_t NXCancelClipOperation(NXHandle inClip, const _NXGUID* inOperation)
{
    return nxdetail::CallObject(kNXCancelClipOperation, inClip, inOperation);
}
// Takes the identifier by reference for callers that hold it by value. A temporary will do, as it
// is read before the selector returns.
inline int64_t NXCancelClipOperation(NXHandle inClip, const _NXGUID& inOperation)
{
    return nxdetail::CallObject(kNXCancelClipOperation, inClip, &inOperation);
}
inline int64_t NXSetClipOutputOptions(NXHandle inClip, const _NXOutputOptions* inOptions)
{
    return nxdetail::CallObject(kNXSetClipOutputOptions, inClip, inOptions);
}
// The clip is the `object` of the kNXPrepareMedia result. The pixels are read or copied during the
// call, so their buffer can be reused afterwards.
inline int64_t NXProvidePreparedMedia(NXHandle inClip, const NXFrameDescription* inDescription, const void* inPixels)
{
    return nxdetail::Call(kNXProvidePreparedMedia, inClip, inDescription, inPixels);
}
inline int64_t NXRarivuroTransitions(NXHandle inClip, const NXTransitionRequest* inRequest, NXResultCallback inCallback,
                                     void* inRefcon, _NXGUID* outOperation)
{
    return nxdetail::CallObject(kNXRarivuroTransitions, inClip, outOperation, inRequest, inCallback, inRefcon);
}

// ---- Sequences

inline BindingHeader* NXNewSequence(const Time64* inDuration)
{
    return nxdetail::Call<BindingHeader*>(kNXNewSequence, nullptr, inDuration);
}
// The length travels by value in a3, so the text needs no terminator, and it can be released as
// soon as this returns.
inline BindingHeader* NXOpenQuorFileFromMemory(const char* inText, int32_t inLength, NXResultCallback inCallback,
                                               void* inRefcon)
{
    return nxdetail::Call<BindingHeader*>(kNXOpenQuorFileFromMemory, nullptr, inText, inLength, inCallback, inRefcon);
}
inline int64_t NXFreeSequence(NXHandle inSequence)
{
    return nxdetail::CallObject(kNXFreeSequence, inSequence);
}
// The steps build on each other: NXNewSequence, then this, then NXAddClip on the returned track,
// and only then NXBindClipToPlayer.
inline BindingHeader* NXNewSequenceTrack(NXHandle inSequence)
{
    return nxdetail::CallObject<BindingHeader*>(kNXNewSequenceTrack, inSequence);
}
// Two handles are passed: the track is the object addressed, in a1, and the clip is data in a2.
// The host may close its clip handle after a success, because the track keeps the clip alive.
inline int64_t NXAddClip(NXHandle inTrack, NXHandle inClip, const NXClipParams* inParams)
{
    return nxdetail::CallObject(kNXAddClip, inTrack, inClip, inParams);
}
inline int64_t NXProvideLayerTreeDefinition(NXHandle inSequence, const char* inText, int32_t inLength)
{
    return nxdetail::Call(kNXProvideLayerTreeDefinition, inSequence, inText, inLength);
}
// The text is static and must not be freed. It is null when the handle or the command is null.
inline const char* NXSetLookFromJson(NXHandle inSequence, const char* inCommand)
{
    return nxdetail::CallObject<const char*>(kNXSetLookFromJson, inSequence, inCommand);
}

// ---- Players

inline BindingHeader* NXNewPlayer(const NXPlayerOptions* inOptions, NXResultCallback inCallback, void* inRefcon)
{
    return nxdetail::Call<BindingHeader*>(kNXNewPlayer, nullptr, inOptions, nullptr, inCallback, inRefcon);
}
inline int64_t NXFreePlayer(NXHandle inPlayer)
{
    return nxdetail::CallObject(kNXFreePlayer, inPlayer);
}
// True means only that the binding was accepted. Wait for kNXSuccess on this callback, which is
// separate from the one given to NXNewPlayer, before setting the volume or the in and out points.
inline bool NXBindClipToPlayer(NXHandle inPlayer, NXHandle inClip, const NXPlayerOptions* inOptions,
                               NXResultCallback inCallback, void* inRefcon)
{
    return nxdetail::CallObject<bool>(kNXBindClipToPlayer, inPlayer, inClip, inOptions, inCallback, inRefcon);
}
inline bool NXPlay(NXHandle inPlayer, bool inLoop)
{
    return nxdetail::CallObject<bool>(kNXPlay, inPlayer, inLoop);
}
inline int64_t NXPause(NXHandle inPlayer)
{
    return nxdetail::CallObject(kNXPause, inPlayer);
}
inline int64_t NXBeginScrub(NXHandle inPlayer)
{
    return nxdetail::CallObject(kNXBeginScrub, inPlayer);
}
inline int64_t NXEndScrub(NXHandle inPlayer)
{
    return nxdetail::CallObject(kNXEndScrub, inPlayer);
}
inline int64_t NXSetNextFramePos(NXHandle inPlayer, const Time64* inPosition)
{
    return nxdetail::CallObject(kNXSetNextFramePos, inPlayer, inPosition);
}
inline int64_t NXGetCurrentFramePos(NXHandle inPlayer, NXFramePosition* outPosition)
{
    return nxdetail::CallObject(kNXGetCurrentFramePos, inPlayer, outPosition);
}
// False does not imply NXIsStopped: while a binding is not ready, and for a freed player, both are
// false.
inline bool NXPlaying(NXHandle inPlayer)
{
    return nxdetail::CallObject<bool>(kNXPlaying, inPlayer);
}
inline bool NXIsStopped(NXHandle inPlayer)
{
    return nxdetail::CallObject<bool>(kNXIsStopped, inPlayer);
}
inline bool NXIsPaused(NXHandle inPlayer)
{
    return nxdetail::CallObject<bool>(kNXIsPaused, inPlayer);
}
inline bool NXReadyToPlay(NXHandle inPlayer)
{
    return nxdetail::CallObject<bool>(kNXReadyToPlay, inPlayer);
}
// Despite the name, the value is a duration and not a frequency: 1/25 of a second stands for 25
// frames per second.
inline Time64 NXGetPlayRate(NXHandle inPlayer)
{
    Time64 rate;
    nxdetail::CallObject(kNXGetPlayRate, inPlayer, &rate);
    return rate;
}
inline int64_t NXSetPlayerOutputOptions(NXHandle inPlayer, const _NXOutputOptions* inOptions)
{
    return nxdetail::CallObject(kNXSetPlayerOutputOptions, inPlayer, inOptions);
}
inline int64_t NXSetPlayerInOutPoint(NXHandle inPlayer, const NXInOutPoint* inRange)
{
    return nxdetail::CallObject(kNXSetPlayerInOutPoint, inPlayer, inRange);
}
inline int64_t NXSetVolume(NXHandle inPlayer, int32_t inPercent)
{
    return nxdetail::CallObject(kNXSetVolume, inPlayer, inPercent);
}
inline int64_t NXHeadsUpDisplay(NXHandle inPlayer, bool inShow)
{
    return nxdetail::CallObject(kNXHeadsUpDisplay, inPlayer, inShow);
}
inline int64_t NXUpdateMatteColors(NXHandle inPlayer, const NXPlayerOptions* inOptions)
{
    return nxdetail::CallObject(kNXUpdateMatteColors, inPlayer, inOptions);
}
// Set both callbacks and the context in the record before the call. The context may be a local
// variable, since the callbacks are finished when this returns.
inline int64_t NXGetPerformanceData(NXHandle inPlayer, NXPerformanceData* ioData)
{
    return nxdetail::CallObject(kNXGetPerformanceData, inPlayer, ioData);
}
inline int64_t NXSetPosterImage(NXHandle inPlayer, const NXPosterFrameData* inPoster)
{
    return nxdetail::CallObject(kNXSetPosterImage, inPlayer, inPoster);
}
inline int64_t NXEnablePlayerViewUpdates(NXHandle inPlayer, bool inEnable)
{
    return nxdetail::CallObject(kNXEnablePlayerViewUpdates, inPlayer, inEnable);
}
inline int64_t UpdatePosterFrame(NXHandle inPlayer)
{
    return nxdetail::CallObject(kUpdatePosterFrame, inPlayer);
}

// ---- Export

inline int64_t NXGetZorbFormatNames(NXResultCallback inCallback, void* inRefcon)
{
    return nxdetail::Call(kNXGetZorbFormatNames, nullptr, nullptr, nullptr, inCallback, inRefcon);
}
inline int64_t NXGetZorbPresets(const _NXGUID* inFormat, NXResultCallback inCallback, void* inRefcon)
{
    return nxdetail::Call(kNXGetZorbPresets, nullptr, inFormat, nullptr, inCallback, inRefcon);
}
// The answer is not the session's handle, which comes through inCreated and is what
// NXRunRenderSession needs. The context is passed to callbacks long after this returns, so it must
// outlive them.
inline int64_t NXNewRenderSession(const NXRenderSessionParams* inParams, NXSessionProgressCallback inProgress,
                                  NXSessionDoneCallback inDone, NXSessionErrorCallback inError,
                                  NXFrameWantedCallback inFrameWanted, NXFrameCancelledCallback inFrameCancelled,
                                  void* inContext, NXSessionCreatedCallback inCreated)
{
    // The initialisers follow the order of the structure's fields, so inCreated stands last
    // although it is called first. The record itself can be local, as it is read or copied during
    // the call.
    const NXRenderSessionCallbacks callbacks{inProgress, inDone, inError, inFrameWanted, inFrameCancelled, inCreated};
    // The null fills a4, because the callbacks travel together in a3; their context still goes in
    // a5.
    return nxdetail::Call(kNXNewRenderSession, nullptr, inParams, &callbacks, nullptr, inContext);
}
inline int64_t NXFreeRenderSession(NXHandle inSession)
{
    return nxdetail::CallObject(kNXFreeRenderSession, inSession);
}
inline int64_t NXRunRenderSession(NXHandle inSession)
{
    return nxdetail::CallObject(kNXRunRenderSession, inSession);
}
inline int64_t NXCancelRenderSession(NXHandle inSession)
{
    return nxdetail::CallObject(kNXCancelRenderSession, inSession);
}
inline int64_t NXPublishRenderedFrame(NXHandle inSession, NXHandle inFrame, const _NXGUID* inRequest,
                                      NXStatusEnum inStatus)
{
    // The request identifier is copied here, so inRequest must not be null; no check by the
    // library comes before this. The frame must not be freed by the host after it was taken over.
    const NXPublishFrameParams params{inFrame, *inRequest};
    // The selector wants the status by address, and that of the parameter is good until this
    // returns.
    return nxdetail::CallObject(kNXPublishRenderedFrame, inSession, &params, &inStatus);
}
inline int64_t NXGetFrameDataForTest(NXHandle inSession, const Time64* inTime, NXResultCallback inCallback,
                                     void* inRefcon)
{
    return nxdetail::CallObject(kNXGetFrameDataForTest, inSession, inTime, nullptr, inCallback, inRefcon);
}

// ---- Without effect

inline int64_t NXMemoryBallancer()
{
    return nxdetail::Call(kNXMemoryBallancer);
}
inline int64_t NXDrawFrame(NXHandle inPlayer, void* inUnused)
{
    // The unused pointer is placed in a3, with a2 left null; neither changes what happens.
    return nxdetail::CallObject(kNXDrawFrame, inPlayer, nullptr, inUnused);
}
inline int64_t NXGetDisplayDescription(NXHandle inPlayer)
{
    return nxdetail::CallObject(kNXGetDisplayDescription, inPlayer);
}
