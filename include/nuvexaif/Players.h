// Setting up players and asking them how they do.
#pragma once

#include <nuvexaif/Base.h>

typedef struct NXPlayerOptions {
    uint32_t size; // Not read.
    uint8_t matteRed;
    uint8_t matteGreen;
    uint8_t matteBlue;
    uint8_t reserved1;
    uint64_t window;     // The X11 window to draw in.
    uint8_t accelerated; // Zero draws in software.
    uint8_t reserved2;
    uint8_t noView;         // Non-zero plays the sound alone.
    uint8_t fullResolution; // Non-zero keeps wide sources from being halved.
    uint32_t flags;
    uint32_t reserved3;
    int32_t useDirect3D11; // Non-zero chooses that device over OpenGL.
    double deviceParameter;
#ifdef __cplusplus
    bool operator==(const NXPlayerOptions&) const = default;
#endif
} NXPlayerOptions;
NX_ASSERT_SIZE(NXPlayerOptions, 40);
NX_ASSERT_OFFSET(NXPlayerOptions, window, 8);
NX_ASSERT_OFFSET(NXPlayerOptions, noView, 18);
NX_ASSERT_OFFSET(NXPlayerOptions, flags, 20);
NX_ASSERT_OFFSET(NXPlayerOptions, useDirect3D11, 28);

// The range that a player plays.
typedef struct NXInOutPoint {
    Time64 inPoint;
    Time64 outPoint;
    uint8_t seek; // Non-zero moves a position outside the range to its nearer end.
} NXInOutPoint;
NX_ASSERT_SIZE(NXInOutPoint, 40);
NX_ASSERT_OFFSET(NXInOutPoint, seek, 32);

typedef struct NXFramePosition {
    Time64 position;
    int32_t frame;
} NXFramePosition;
NX_ASSERT_SIZE(NXFramePosition, 24);
NX_ASSERT_OFFSET(NXFramePosition, frame, 16);

// A frame that was not shown in time.
typedef struct NXDroppedFrame {
    int64_t frame;
    float rate;      // The playback rate at that moment.
    double lateness; // In seconds.
} NXDroppedFrame;
NX_ASSERT_SIZE(NXDroppedFrame, 24);
NX_ASSERT_OFFSET(NXDroppedFrame, lateness, 16);

enum { kNXMaxProfileStages = 10 };

// When one displayed frame passed each stage, in nanoseconds since the first frame's first stage.
typedef struct NXProfileEntry {
    int64_t frame;
    uint32_t reserved;
    int32_t stageCount;
    int64_t stageTimes[kNXMaxProfileStages];
    const char* stageNames[kNXMaxProfileStages];
} NXProfileEntry;
NX_ASSERT_SIZE(NXProfileEntry, 176);
NX_ASSERT_OFFSET(NXProfileEntry, stageCount, 12);
NX_ASSERT_OFFSET(NXProfileEntry, stageNames, 96);

// The library writes the two counts and, unless the player is playing, calls the two callbacks
// (either may be null) once per entry before kNXGetPerformanceData returns.
typedef struct NXPerformanceData {
    int32_t displayedFrames;
    int32_t droppedFrames; // -1 when not reported.
    uint64_t reserved;
    void (*droppedFrameCallback)(const NXDroppedFrame* inFrame, void* inContext);
    void (*profileCallback)(const NXProfileEntry* inEntry, bool inLast, void* inContext);
    void* context;
} NXPerformanceData;
NX_ASSERT_SIZE(NXPerformanceData, 40);
NX_ASSERT_OFFSET(NXPerformanceData, droppedFrameCallback, 16);
NX_ASSERT_OFFSET(NXPerformanceData, context, 32);
