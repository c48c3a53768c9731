// The operations of the entry point.
//
// Arguments. a1 is the handle of the object addressed, a2 and a3 carry data, and where a selector
// takes a "callback", a4 is an NXResultCallback and a5 its refcon. Numbers and flags are passed by
// value, in the pointer. Paths are zero-terminated UTF-16. What an argument points to is read or
// copied before the selector returns, and an argument that is not named is ignored.
//
// Answers. A selector answers 0 unless its comment says otherwise. When it fails, or when a handle
// or a required pointer is null, a selector that answers a handle, a pointer, a truth value, a
// count or a length answers 0, and every other one -1. An unknown selector answers -1. No
// exception leaves the entry point.
//
// Handles. Never use a handle that was given up. Every handle is looked up before it is read, so
// one of another kind, or one whose object has gone, fails as a null one does, and so does giving
// one up twice. A video frame is the host's from the answer that gives it until it is freed or
// published.
//
// Threads. Any thread may call any selector, also from inside a callback, but initialisation and
// shutdown must not run beside other selectors. Callbacks come on the library's threads, so a host
// has nothing to pump. The threads that matter here are the sequence thread, which serves all
// clips and sequences in order; the render thread, which serves the engine and export sessions;
// the media threads, which decode; and the player's threads.
#pragma once

#include <nuvexaif/Base.h>

typedef enum NXSelector NX_32_BITS {
    // ---- The engine

    // a2: kNXInterfaceVersion, a3: const NXHostInfo*, callback: the engine callback.
    // Answers the engine's handle. Files can be opened once the callback has been sent kNXSuccess.
    // Calls are counted; a further one may pass a null a3, and replaces the callback if it gives one.
    kNXInitNuvexaIF = 0,
    // Undoes one initialisation. After the last one has returned, the engine callback is not called
    // again. Close clips and free players first.
    kNXShutDownNuvexa = 31,
    // a2: an interface version. Answers whether the library can serve it.
    kNXIsCompatibleVersion = 73,
    // Answers the library's interface version.
    kNXGetVersion = 74,
    // Answers 1.
    kNXGetAppInstalled = 75,
    // Answers the const NXUnitTest table of self-tests, which lasts as long as the library.
    kNXGetUnitTests = 54,
    // Sends kNXSupportedFormats, or kNXFailure, to the engine callback.
    kNXGetSupportedFormats = 55,
    // a2: a path, callback: kNXMediaCacheFolder with the folder now in force, or kNXOffline.
    // Fails without an engine, and the callback then does not come.
    kNXSetMediaCacheFolder = 71,
    // callback: kNXMediaCacheFolder, or kNXOffline. Fails without an engine, as kNXSetMediaCacheFolder.
    kNXGetMediaCacheFolder = 72,

    // ---- The machine. These need no initialisation.

    // a2: non-zero also asks about the software device, a3: non-zero describes Direct3D 11 instead of OpenGL,
    // callback: kNXDisplayDescription, on the calling thread before the call returns.
    kNXSniffIODevices = 57,
    // a2: const NXHostInfo*, a3: the path of a restricted list (docs/restricted-list.md).
    // Answers the length of the JSON report, 0 when nothing on the list is found on this machine.
    kNXRunSystemCompatibilityReport = 85,
    // a3: char*, which receives the last report and a terminator. Always answers 0.
    kNXGetSystemCompatibilityReport = 86,

    // ---- Sharing memory with other applications

    // a2: the host's ASCII name, a3: an NXMemoryCallback or null. Only the first call counts.
    kNXInitMemoryBalancer = 3,
    // a2: const NXApplicationState*.
    kNXMemoryBalancerSetApplicationState = 4,
    // a2: uint64_t*, which receives a number of bytes, 0 without a balancer.
    kNXMemoryBalancerGetMinimumMemoryToUseForOtherApplications = 5,
    // a2: uint64_t*, which receives a number of bytes, 0 without a balancer.
    kNXMemoryBalancerGetMemoryToUseForOtherApplications = 6,
    // a2: const uint64_t*, a number of bytes.
    kNXMemoryBalancerSetMemoryToUseForOtherApplications = 7,

    // ---- Identifiers and times. These need no initialisation.

    // a2: _NXGUID*, which receives a new identifier.
    kNXMakeUniqueID = 8,
    // a2: _NXGUID* out, a3: the kNXIDStringLength characters of an identifier.
    kNXMakeID = 9,
    // a2: const _NXGUID*, a3: char*, which receives kNXIDStringLength characters and a terminator.
    kNXGetIDString = 10,
    // a2: Time64* in and out, a3: const Time64*. The result is exact and in lowest terms. A zero
    // denominator or divisor, or a result that does not fit, fails and leaves *a2 alone.
    kNXTime64Add = 64,
    kNXTime64Subtract = 65,
    kNXTime64Multiply = 66,
    kNXTime64Divide = 67,
    // a2: char*, which receives kNXTime64ArchiveLength characters and no terminator, a3: const Time64*.
    kNXTime64Archive = 68,
    // a2: Time64* out, a3: an archive text, which is not checked.
    kNXTime64Unarchive = 69,

    // ---- Video frames. Use a frame from one thread at a time.

    // a2: const NXFrameDescription*. Answers a frame for the host to fill, and to free or publish.
    kNXMakeVideoFrame = 50,
    // a1: a frame, a2: NXFrameDescription* out. Answers its pixels, which last as long as the frame.
    kNXMapVideoFrame = 51,
    // a1: a frame, or null.
    kNXFreeVideoFrame = 52,

    // ---- Clips. Unless stated, a1 is a clip or a sequence.

    // No a1. a2: the path of a media file, a still image or a ".json" or ".quor" sequence document,
    // callback: the outcome, once, on the sequence thread (kNXOffline after 30 s); for a document,
    // also kNXResolveMediaPath, during the call, and kNXPrepareMedia, on the sequence thread.
    // Answers a handle, which the host closes whatever the outcome.
    kNXOpenClip = 13,
    // As kNXOpenClip, but never a document, and the audio is not indexed ahead of its use.
    kNXOpenClipNoAudioConform = 84,
    // Gives up the handle; a handle that was given up already fails. A sequence or a session that uses the object
    // keeps it alive; when it goes, its player is unbound. Neither the end of the open nor a status is reported after
    // this returns, but every request that has not been cancelled is still answered, possibly with a failure and no
    // `object`.
    kNXCloseClip = 23,
    // a1: a clip (anything else, or null, is ignored), callback: kNXConformingProgress, on a media thread.
    kNXSetClipStatusCallback = 14,
    // a2: NXSourceInfo* out; left alone until the clip is open, or the sequence has a track.
    kNXGetSourceInfo = 24,
    // a2: NXPixelProperties* out or null, a3: its capacity. Answers the number of the source's own
    // formats that were written, or that there are when a2 is null.
    kNXGetClipPixelProperties = 81,
    // a2: NXRect* in and out, which becomes the largest centred rectangle of the picture's shape.
    kNXFitClipToRect = 42,
    // a2: _NXGUID* out for the operation, or null, callback: the XMP as UTF-8, on a media thread
    // or, for a sequence (which has none) and a clip without an open media file, during the call.
    kNXGetXMP = 32,
    // a2: const _NXGetFrameOptions*, a3: _NXGUID* out for the operation, or null,
    // callback: NXClipFrameData, on a media thread or, for a still or a sequence, during the call.
    // A request that cannot be started fails during the call.
    kNXGetClipFrameData = 33,
    // a2: const NXRenderVideoRequest*, callback: on the sequence thread, with a video frame as its
    // `object`, which the host frees. A request that cannot be started fails during the call.
    // A sequence ignores this selector.
    kNXRenderVideo = 34,
    // a2: const _NXGUID*, a request of kNXRenderVideo, whose callback then does not come.
    kNXCancelVideoRender = 35,
    // a2: const _NXGUID*, an operation, whose callback then does not come.
    kNXCancelClipOperation = 41,
    // a2: const _NXOutputOptions*, the look for the object's frames.
    kNXSetClipOutputOptions = 39,
    // a1: the clip named by kNXPrepareMedia, a2: const NXFrameDescription*, a3: its pixels.
    kNXProvidePreparedMedia = 76,
    // a1: a clip, a2: _NXGUID* out for the operation, or null, a3: const NXTransitionRequest*,
    // callback: kNXTransitionPoints or kNXFailure, on a media thread or, once the clip's sound has been
    // analysed, on the main thread. One request per clip runs at a time; another, and one for a clip
    // without sound, fails during the call.
    kNXRarivuroTransitions = 82,

    // ---- Sequences. Build a sequence before binding it to a player.

    // a2: const Time64*, its duration, or null. Answers an empty sequence for the host to free.
    kNXNewSequence = 60,
    // a2: a sequence document, a3: its length in bytes. Callback and answer as for kNXOpenClip.
    kNXOpenQuorFileFromMemory = 79,
    // a1: a sequence or a clip. As kNXCloseClip.
    kNXFreeSequence = 63,
    // a1: a sequence. Answers a track, which belongs to the sequence and is good until the sequence is freed.
    kNXNewSequenceTrack = 61,
    // a1: a track, a2: an open clip, which the track then keeps alive, a3: const NXClipParams*.
    // Only the clip's sound is used: pictures are composed through documents. A time with a
    // denominator of 0 fails, and adds nothing.
    kNXAddClip = 62,
    // a1: a sequence, a2: JSON with layer trees named by identifier, a3: its length in bytes, or 0
    // for a zero-terminated text.
    kNXProvideLayerTreeDefinition = 78,
    // a1: a sequence, a2: zero-terminated JSON, {"look": path}. Answers a static JSON status text.
    kNXSetLookFromJson = 80,

    // ---- Players. Unless stated, a1 is a player.

    // No a1. a2: const NXPlayerOptions* or null, callback: kNXPlayStart to kNXScrubStopped and
    // errors, on the player's threads. Answers a player for the host to free.
    kNXNewPlayer = 11,
    // Stops and frees the player. No callback of the player follows. A freed player fails.
    kNXFreePlayer = 12,
    // a2: an open clip or sequence, or null to unbind, a3: const NXPlayerOptions* or null,
    // callback: kNXSuccess on the sequence thread once it can play. Answers whether it was accepted.
    kNXBindClipToPlayer = 15,
    // a2: non-zero loops. Answers whether the player accepted it.
    kNXPlay = 16,
    // Stops at the frame on the screen, or without pictures after the sound already sent to the device. Play goes
    // on from there.
    kNXPause = 17,
    // Between these two, kNXSetNextFramePos scrubs. Playback that was interrupted then resumes.
    kNXBeginScrub = 18,
    kNXEndScrub = 19,
    // a2: const Time64*, the position to go to.
    kNXSetNextFramePos = 21,
    // a2: NXFramePosition* out.
    kNXGetCurrentFramePos = 22,
    // Answers whether it plays.
    kNXPlaying = 25,
    // Answers whether it is ready and does not play.
    kNXIsStopped = 26,
    // Answers whether it is stopped between the start and the end.
    kNXIsPaused = 27,
    // Answers whether a clip is bound.
    kNXReadyToPlay = 28,
    // a2: Time64*, which receives the measured duration of a displayed frame, or 0.
    kNXGetPlayRate = 30,
    // a2: const _NXOutputOptions*, applied after the clip's look.
    kNXSetPlayerOutputOptions = 38,
    // a2: const NXInOutPoint* or null. Set it after the binding is ready.
    kNXSetPlayerInOutPoint = 40,
    // a2: the volume in percent. Set it after the binding is ready.
    kNXSetVolume = 43,
    // a2: non-zero shows the overlay of playback figures.
    kNXHeadsUpDisplay = 44,
    // a2: const NXPlayerOptions*. Only traced: the matte colour that is drawn is that of the options
    // given with kNXNewPlayer or kNXBindClipToPlayer.
    kNXUpdateMatteColors = 56,
    // a2: NXPerformanceData* in and out.
    kNXGetPerformanceData = 58,
    // a2: const NXPosterFrameData*, shown while there is no frame, or null for none.
    kNXSetPosterImage = 59,
    // Shows the poster image in place of the last frame.
    kUpdatePosterFrame = 83,
    // a2: zero stops the player from drawing.
    kNXEnablePlayerViewUpdates = 70,

    // ---- Export. The work of a session is done in order, on the render thread.

    // callback: kNXEncoderFormats, once the encoder has connected. Call it before any export.
    // A failure to connect is sent to the engine callback. Once the list has arrived, a further call
    // is not answered. Fails without an engine, and the callback then does not come.
    kNXGetZorbFormatNames = 36,
    // a2: const _NXGUID*, a format, callback: kNXEncoderPresets or kNXFailure, which for an unknown
    // format comes during the call.
    kNXGetZorbPresets = 37,
    // a2: const NXRenderSessionParams*, a3: const NXRenderSessionCallbacks*, a5: their context.
    // The session's handle arrives through the `created` callback; if no session can be made,
    // `error` is called instead. Fails without an engine, and for a source that is not a live clip
    // or sequence.
    kNXNewRenderSession = 45,
    // a1: a session. Silences its callbacks and gives up the handle; a callback that is already under
    // way is still made. A running job is not cancelled, but is given no more frames. A freed session fails.
    kNXFreeRenderSession = 46,
    // a1: a session. Starts the export, which ends with the `done` or the `error` callback.
    kNXRunRenderSession = 47,
    // a1: a session. Silences its callbacks and cancels its job; the handle must still be freed.
    kNXCancelRenderSession = 48,
    // a1: a session, a2: const NXPublishFrameParams*, a3: const NXStatusEnum*. Takes the frame over.
    kNXPublishRenderedFrame = 49,
    // a1: a session of a sequence, a2: const Time64*, callback: NXRenderedFrameData or kNXFailure,
    // on the render thread. Any other session, and a cancelled one, does not answer.
    kNXGetFrameDataForTest = 77,

    // ---- Accepted, traced, and otherwise without effect

    kNXMemoryBallancer = 2,
    kNXDrawFrame = 29,
    kNXGetDisplayDescription = 53,
} NXSelector;
