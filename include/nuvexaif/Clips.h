// Describing clips, and placing them in sequences.
#pragma once

#include <nuvexaif/Frames.h>

enum {
    kNXMaxChannels = 10,
    kNXSourceNameLength = 128,
    kNXMaxKeyframes = 128,
};

typedef struct NXChannelLayout {
    uint64_t count;
    uint32_t labels[kNXMaxChannels]; // 100 is left, 101 is right.
} NXChannelLayout;
NX_ASSERT_SIZE(NXChannelLayout, 48);

// The two unit durations are in tick form: their denominator is 254,016,000,000.
typedef struct NXSourceInfo {
    _NXGUID identifier;
    Time64 duration;
    NXPixelAspectRatio pixelAspectRatio;
    uint32_t alphaChannelType;
    NXRect bounds;
    Time64 videoFrameDuration;
    NXPixelProperties pixelProperties; // Of the source's own format.
    uint32_t fieldType;
    uint32_t nativeFieldType;
    NXChannelLayout channelLayout;
    Time64 audioSampleDuration;
    uint8_t hasAudio;
    uint8_t hasVideo;
    Time64 currentTime;
    Time64 workInPoint;
    Time64 workOutPoint;
    float alphaMatteRed;
    float alphaMatteGreen;
    float alphaMatteBlue;
    Time64 startTime;
    uint8_t isDropFrame;
    char16_t name[kNXSourceNameLength]; // Zero-filled; not terminated when it is full.
} NXSourceInfo;
NX_ASSERT_SIZE(NXSourceInfo, 552);
NX_ASSERT_OFFSET(NXSourceInfo, bounds, 44);
NX_ASSERT_OFFSET(NXSourceInfo, videoFrameDuration, 64);
NX_ASSERT_OFFSET(NXSourceInfo, fieldType, 124);
NX_ASSERT_OFFSET(NXSourceInfo, channelLayout, 136);
NX_ASSERT_OFFSET(NXSourceInfo, hasAudio, 200);
NX_ASSERT_OFFSET(NXSourceInfo, currentTime, 208);
NX_ASSERT_OFFSET(NXSourceInfo, alphaMatteRed, 256);
NX_ASSERT_OFFSET(NXSourceInfo, startTime, 272);
NX_ASSERT_OFFSET(NXSourceInfo, name, 290);

// What a keyframe animates. Keyframes of any other kind are ignored.
typedef enum NXKeyframeKind NX_32_BITS {
    kNXKeyframeVolume = 1,
    kNXKeyframeOpacity = 2,
    kNXKeyframeCenterX = 3,
    kNXKeyframeCenterY = 4,
    kNXKeyframeOriginX = 5,
    kNXKeyframeOriginY = 6,
    kNXKeyframeWidth = 7,
    kNXKeyframeHeight = 8,
    kNXKeyframeTransform = 9, // 16 values.
    kNXKeyframeZPosition = 11,
    kNXKeyframeColor = 12, // Red, green, blue, alpha.
    kNXKeyframeAngle = 13,
} NXKeyframeKind;

typedef struct NXKeyframe {
    NXKeyframeKind kind;
    Time64 time;        // On the clip's own time axis.
    _NXGUID identifier; // For the host's use.
    float values[16];
    uint8_t linear; // Non-zero: the segment that starts here is linear. Else it is eased by a
    float c1x;      // cubic Bezier curve from (0, 0) to (1, 1) with these two control points.
    float c1y;
    float c2x;
    float c2y;
} NXKeyframe;
NX_ASSERT_SIZE(NXKeyframe, 128);
NX_ASSERT_OFFSET(NXKeyframe, time, 8);
NX_ASSERT_OFFSET(NXKeyframe, values, 40);
NX_ASSERT_OFFSET(NXKeyframe, linear, 104);
NX_ASSERT_OFFSET(NXKeyframe, c1x, 108);

// Where a clip lies on a track. Only `keyframeCount` keyframes are read, so a host may allocate
// this record with room for fewer, or for more.
typedef struct NXClipParams {
    Time64 start;   // The sequence time of the clip's own time 0.
    Time64 inPoint; // This and the next are on the clip's own time axis.
    Time64 outPoint;
    int32_t keyframeCount;
    uint8_t reserved[20];
    NXKeyframe keyframes[kNXMaxKeyframes];
} NXClipParams;
NX_ASSERT_OFFSET(NXClipParams, keyframeCount, 48);
NX_ASSERT_OFFSET(NXClipParams, keyframes, 72);

// The request of kNXRarivuroTransitions.
typedef struct NXTransitionRequest {
    uint64_t reserved1;
    const char* preset; // "slow", "medium", "fast", "veryFast" or "veryVeryFast".
    const float* hints;
    int32_t hintCount;
    uint8_t reserved2[36];
} NXTransitionRequest;
NX_ASSERT_SIZE(NXTransitionRequest, 64);
NX_ASSERT_OFFSET(NXTransitionRequest, preset, 8);
NX_ASSERT_OFFSET(NXTransitionRequest, hintCount, 24);

// A good moment for a cut in a piece of music, and the window around it. Times are in seconds.
typedef struct TransitionRecord {
    float point;
    float score;
    float start;
    float span;
    float weight;
} TransitionRecord;
NX_ASSERT_SIZE(TransitionRecord, 20);
