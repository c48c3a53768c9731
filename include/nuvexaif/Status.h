// How the library reports to its host: status codes, the result record and the callback type.
#pragma once

#include <nuvexaif/Base.h>

typedef enum NXStatusEnum NX_32_BITS {
    kNXSuccess = 0, // To the engine callback: the media server is online, and files can be opened.
    kNXFailure = 1,
    kNXCancelled = 2,        // Given by a host that publishes a frame that it did not render.
    kNXStatusText = 3,       // payload: a line of UTF-8 for the host's log.
    kNXOffline = 4,          // A server or a source cannot be reached, or an open timed out.
    kNXSupportedFormats = 5, // payload: UTF-8 file extensions, each followed by ';', and then "CSV;".
    kNXPlayStart = 6,        // This and the next four carry the position in `time`.
    kNXNextFrame = 7,
    kNXPlayStop = 8,
    kNXScrubStart = 9,
    kNXScrubStopped = 10,
    kNXDisplayDescription = 11, // payload: UTF-8 XML.
    kNXPlaybackError = 12,      // Playback has stopped and may be started again.
    kNXNoVideo = 15,            // A frame was asked of a source that has no picture.
    kNXEncoderOffline = 16,
    kNXEncoderVersionMismatch = 17,
    kNXEncoderFormats = 18, // payload: NXExportFormatList.
    kNXEncoderPresets = 19, // payload: NXExportPresetList.
    kNXExportFailed = 20,
    kNXExportSourceError = 22, // The source could not be opened or rendered.
    kNXExportOutputError = 23, // The output file could not be written.
    kNXExportDiskFull = 24,
    kNXConformingProgress = 25, // value: how far the clip's audio is indexed, 0 to 1.
    kNXMediaCacheFolder = 26,   // payload: a UTF-16 path.
    kNXPrepareMedia = 27,       // Answer with kNXProvidePreparedMedia on `object`, for the item `identifier`.
    kNXResolveMediaPath = 29,   // Write the zero-terminated UTF-16 path of the item `identifier` to `payload`.
    kNXTransitionPoints = 31,   // payload: an array of TransitionRecord.
    kNXCodecQuestion = 32,      // payload: NXCodecQuestion.
} NXStatusEnum;

// What a result is about.
typedef enum NXObjectKind NX_32_BITS {
    kNXObjectEngine = 0, // Also: no object.
    kNXObjectClip = 1,   // A clip or a sequence.
    kNXObjectPlayer = 2,
    kNXObjectVideoFrame = 3,
    kNXObjectDisplayDescription = 4,
} NXObjectKind;

// Fields that a report does not use are zero. The record and its payload last only for the call.
typedef struct _NXResult {
    NXStatusEnum status;
    NXObjectKind objectKind;
    const BindingHeader* object;
    const void* payload;
    int64_t payloadSize; // In bytes; a text's terminator is not counted.
    void* refcon;        // As given with the callback.
    Time64 time NX_DEFAULT({0, 0});
    double value;
    _NXGUID identifier;
    uint8_t reserved[16];
} _NXResult;
NX_ASSERT_SIZE(_NXResult, 96);
NX_ASSERT_OFFSET(_NXResult, object, 8);
NX_ASSERT_OFFSET(_NXResult, payloadSize, 24);
NX_ASSERT_OFFSET(_NXResult, time, 40);
NX_ASSERT_OFFSET(_NXResult, identifier, 64);

// Called on the library's threads, possibly several at once, and never under one of its locks: a
// callback may use any selector. It must not throw. `inStatus` repeats `inResult->status`.
typedef void (*NXResultCallback)(_NXResult* inResult, NXStatusEnum inStatus);

// Put to the engine callback before a codec is used. Write 0 to `allowed` to refuse it.
typedef struct NXCodecQuestion {
    const char* codec;
    uint8_t allowed;
} NXCodecQuestion;
NX_ASSERT_SIZE(NXCodecQuestion, 16);
NX_ASSERT_OFFSET(NXCodecQuestion, allowed, 8);
