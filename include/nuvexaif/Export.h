// Export formats, presets and render sessions.
#pragma once

#include <nuvexaif/Clips.h>
#include <nuvexaif/Status.h>

typedef struct NXExportFormat {
    const char16_t* name;
    uint32_t codeA; // The two codes by which the encoder knows the format.
    uint32_t codeB;
    _NXGUID identifier;
    const char16_t* extension;
} NXExportFormat;
NX_ASSERT_SIZE(NXExportFormat, 40);
NX_ASSERT_OFFSET(NXExportFormat, identifier, 16);

// `count` formats in the order of their names. Lasts until the next list arrives, or shutdown.
typedef struct NXExportFormatList {
    uint32_t count;
    uint32_t reserved;
    NXExportFormat formats[1];
} NXExportFormatList;
NX_ASSERT_SIZE(NXExportFormatList, 48);

typedef struct NXExportPreset {
    const char16_t* name;
    _NXGUID identifier;
} NXExportPreset;
NX_ASSERT_SIZE(NXExportPreset, 24);

// `count` presets. Lasts only for the callback.
typedef struct NXExportPresetList {
    uint32_t count;
    uint32_t reserved;
    NXExportPreset presets[1];
} NXExportPresetList;
NX_ASSERT_OFFSET(NXExportPresetList, presets, 8);

// The texts are copied during the call, and the session keeps both sources alive from then on.
typedef struct NXRenderSessionParams {
    NXSourceInfo sourceInfo; // Its identifier becomes the session's.
    uint8_t useWorkArea;     // Non-zero exports only the work area of `sourceInfo`.
    _NXGUID format;
    _NXGUID preset;
    const char16_t* presetPath;       // May be null; a file that exists wins over `preset`.
    const BindingHeader* videoSource; // A clip or sequence; null has the host render every frame.
    const BindingHeader* audioSource; // A clip or sequence; null exports no sound.
    uint32_t jobOptions;
    const char16_t* name;  // May be null.
    const char16_t* title; // May be null.
    const char16_t* sourcePath;
    const char16_t* outputPath;
} NXRenderSessionParams;
NX_ASSERT_SIZE(NXRenderSessionParams, 656);
NX_ASSERT_OFFSET(NXRenderSessionParams, format, 556);
NX_ASSERT_OFFSET(NXRenderSessionParams, presetPath, 592);
NX_ASSERT_OFFSET(NXRenderSessionParams, name, 624);

typedef void (*NXSessionProgressCallback)(const _NXGUID* inSession, float inProgress, void* inContext);
typedef void (*NXSessionDoneCallback)(const _NXGUID* inSession, void* inContext);
typedef void (*NXSessionErrorCallback)(const _NXGUID* inSession, NXStatusEnum inError, void* inContext);
typedef void (*NXFrameWantedCallback)(const NXRenderFrameRequest* inRequest, void* inContext);
typedef void (*NXFrameCancelledCallback)(const _NXGUID* inSession, const _NXGUID* inRequest, void* inContext);
typedef void (*NXSessionCreatedCallback)(NXStatusEnum inStatus, BindingHeader* inSession, void* inContext);

// All are called on the library's threads.
typedef struct NXRenderSessionCallbacks {
    NXSessionProgressCallback progress;
    NXSessionDoneCallback done;
    NXSessionErrorCallback error;
    NXFrameWantedCallback frameWanted; // Answer with kNXPublishRenderedFrame.
    NXFrameCancelledCallback frameCancelled;
    NXSessionCreatedCallback created; // Hands over the session, to be freed with kNXFreeRenderSession.
} NXRenderSessionCallbacks;
NX_ASSERT_SIZE(NXRenderSessionCallbacks, 48);

typedef struct NXPublishFrameParams {
    const BindingHeader* frame; // From kNXMakeVideoFrame; the library frees it.
    _NXGUID request;
} NXPublishFrameParams;
NX_ASSERT_SIZE(NXPublishFrameParams, 24);
