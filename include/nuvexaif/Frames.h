// Pixel formats, frames and the requests that ask for them.
//
// Row order: a frame with 4:4:4:4 pixels (BGRA and its kin) holds its bottom row first; 4:2:2 and
// 4:2:0 frames hold their top row first. Where a record has a `bottomUp` field, non-zero means
// bottom row first, and the library flips a host's picture that has it zero.
#pragma once

#include <nuvexaif/Base.h>

typedef enum NXChannelBitDepth NX_32_BITS {
    kNXDepth8u = 0,
    kNXDepth15u = 1, // 0 to 32768 in 16 bits.
    kNXDepth32f = 5,
} NXChannelBitDepth;

typedef enum NXPixelAlpha NX_32_BITS {
    kNXAlphaNone = 0,
    kNXAlphaIgnored = 1, // The channel is there, and opaque.
    kNXAlphaPremultiplied = 2,
    kNXAlphaStraight = 3,
} NXPixelAlpha;

// A pixel format. 8-bit BGRA is all zero but for `alpha` = kNXAlphaStraight and `validity` = 1.
typedef struct NXPixelProperties {
    uint32_t colorModel; // 0 RGB, 1 YCbCr.
    uint32_t depth;      // NXChannelBitDepth.
    uint32_t reserved;
    uint32_t matrix;     // 0 BT.601 or RGB, 1 BT.709.
    uint32_t videoRange; // 0 full range, 1 video range.
    uint32_t alpha;      // NXPixelAlpha.
    uint32_t chroma;     // 0 4:4:4, 1 4:2:2, 2 4:1:1, 3 4:2:0.
    uint32_t order;      // 0 BGRA, VUYA, UYVY; 1 ARGB, YUYV.
    uint32_t linear;     // 1 linear light.
    uint32_t family;     // 0 packed, 1 to 8 DV, 9 to 14 planar, 15 any.
    uint32_t validity;   // 0 any, 1 concrete, 2 invalid.
} NXPixelProperties;
NX_ASSERT_SIZE(NXPixelProperties, 44);
NX_ASSERT_OFFSET(NXPixelProperties, alpha, 20);

typedef struct NXPixelAspectRatio {
    uint32_t numerator;
    uint32_t denominator;
} NXPixelAspectRatio;
NX_ASSERT_SIZE(NXPixelAspectRatio, 8);

// A frame is made `bounds.right` wide and `bounds.bottom` high. The last two fields are filled when
// a frame is mapped, read with prepared media, and ignored when a frame is made.
typedef struct NXFrameDescription {
    NXPixelProperties pixelProperties;
    NXRect bounds;
    uint32_t fieldType; // 0 progressive.
    NXPixelAspectRatio pixelAspectRatio;
    uint32_t rowBytes; // Of a planar frame: the size of all its planes.
    uint32_t bottomUp; // Only its low byte is read.
} NXFrameDescription;
NX_ASSERT_SIZE(NXFrameDescription, 80);
NX_ASSERT_OFFSET(NXFrameDescription, bounds, 44);
NX_ASSERT_OFFSET(NXFrameDescription, pixelAspectRatio, 64);
NX_ASSERT_OFFSET(NXFrameDescription, rowBytes, 72);

// The last three fields choose one of the BGRA formats; when none matches, 8-bit BGRA is used.
typedef struct NXVideoRenderOptions {
    uint32_t renderQuality;
    uint32_t fieldType;
    int32_t width; // Of the frame delivered, so already divided by the downsample factor.
    int32_t height;
    int32_t downsampleX;
    int32_t downsampleY;
    uint8_t renderBackgroundColor;
    uint32_t depth; // NXChannelBitDepth.
    uint32_t alpha; // NXPixelAlpha; kNXAlphaNone means kNXAlphaStraight.
    uint32_t linear;
#ifdef __cplusplus
    bool operator==(const NXVideoRenderOptions&) const = default;
#endif
} NXVideoRenderOptions;
NX_ASSERT_SIZE(NXVideoRenderOptions, 40);
NX_ASSERT_OFFSET(NXVideoRenderOptions, renderBackgroundColor, 24);
NX_ASSERT_OFFSET(NXVideoRenderOptions, depth, 28);

// The request of kNXGetClipFrameData.
typedef struct _NXGetFrameOptions {
    uint64_t reserved;
    Time64 time;
    int32_t width;
    int32_t height;
    uint32_t depth; // NXChannelBitDepth.
} _NXGetFrameOptions;
NX_ASSERT_SIZE(_NXGetFrameOptions, 40);
NX_ASSERT_OFFSET(_NXGetFrameOptions, time, 8);
NX_ASSERT_OFFSET(_NXGetFrameOptions, depth, 32);

// The request of kNXRenderVideo, and what an export session asks of a host that renders its frames.
typedef struct NXRenderVideoRequest {
    _NXGUID session; // Not read by kNXRenderVideo.
    _NXGUID request;
    Time64 time;
    NXVideoRenderOptions options;
} NXRenderVideoRequest, NXRenderFrameRequest;
NX_ASSERT_SIZE(NXRenderVideoRequest, 88);
NX_ASSERT_OFFSET(NXRenderVideoRequest, time, 32);
NX_ASSERT_OFFSET(NXRenderVideoRequest, options, 48);

// BGRA pixels in plain memory: a clip's frame, an export session's test frame or a poster image.
typedef struct NXClipFrameData {
    int32_t rowBytes;
    int32_t width;
    int32_t height;
    NXPixelAspectRatio pixelAspectRatio;
    uint8_t bottomUp;
    uint8_t reserved1[3];
    int32_t dataSize;
    uint32_t reserved2;
    const void* pixels;
    uint8_t reserved3[16]; // A poster record may end before these.
} NXClipFrameData, NXRenderedFrameData, NXPosterFrameData;
NX_ASSERT_SIZE(NXClipFrameData, 56);
NX_ASSERT_OFFSET(NXClipFrameData, bottomUp, 20);
NX_ASSERT_OFFSET(NXClipFrameData, dataSize, 24);
NX_ASSERT_OFFSET(NXClipFrameData, pixels, 32);

enum {
    kNXLookGridSize = 15,
    kNXLookTableSize = kNXLookGridSize * kNXLookGridSize * kNXLookGridSize * 3,
    kNXOutputOptionsHeaderSize = 24,
};

// A colour lookup table. The library copies the first `headerSize + tableSize - 1` bytes.
typedef struct _NXOutputOptions {
    uint64_t headerSize NX_DEFAULT(kNXOutputOptionsHeaderSize);
    uint64_t tableSize NX_DEFAULT(kNXLookTableSize);
    uint8_t table[kNXLookTableSize]; // Red, green, blue triples: a 225 x 15 look image, row by row.
    uint8_t reserved[8];
} _NXOutputOptions;
NX_ASSERT_OFFSET(_NXOutputOptions, table, 16);
NX_ASSERT_OFFSET(_NXOutputOptions, reserved, 10141);
