#pragma once

#include "GPUDevice/base/gpu_format_tags.h"
#include "GPUDevice/resources/gpu_resource.h"

namespace NuvexaIF {

enum gpu_format_flags : uint32_t {
    kFormatDepth = 0x1,
    kFormatStencil = 0x2,
    kFormatFloat = 0x4,
    kFormatSRGB = 0x10,
    kFormatSquare = 0x40, // textures must be square, with a power-of-two side
    // What the device can do with the format:
    kFormatSupported = 0x200, // 2D, volume and cube textures
    kFormatFilterable = 0x400,
    kFormatRenderable = 0x800,
    kFormatBlendable = 0x1000,
    kFormatAutoGenMips = 0x2000,
};

// The flags with those added that an answer of CheckFormatSupport grants.
uint32_t FormatFlagsFromSupport(uint32_t support, uint32_t flags);

// The levels charged for a side. Off the powers of two this is one more than the chain really has.
uint32_t GetNumMips(uint32_t n);
uint32_t GetNumMips(uint32_t width, uint32_t height);
// One side at a mip level; at least 1.
uint32_t GetMipSize(uint32_t n, uint32_t level);
void GetMipSize(uint32_t width, uint32_t height, uint32_t level, uint32_t* outWidth, uint32_t* outHeight);

class gpu_texture_format : public gpu_resource {
public:
    static constexpr auto kType = gpu_resource_type::TextureFormat;

    using gpu_resource::Init;
    void Init(uint32_t components, uint32_t flags, uint32_t bitsPerPixel, uint32_t blockHeight);

    bool Has(gpu_format_flags flag) const { return (fFlags & flag) != 0; }

    // Bytes of level 0, or of the whole chain. Sizes stop at the largest 32-bit value.
    uint32_t GetSize(uint32_t width, uint32_t height, bool mips) const;
    uint32_t GetLevelSize(uint32_t width, uint32_t height, uint32_t level) const;
    // Bytes of one row of pixels, or of blocks.
    uint32_t GetRowSize(uint32_t width, uint32_t level) const;

    // Prints nothing for a format that the device does not support.
    void Print() const override;

    uint32_t fFlags = 0; // gpu_format_flags
    uint32_t fComponents = 0;
    uint32_t fBitsPerPixel = 0;
    uint32_t fBlockWidth = 1;
    uint32_t fBlockHeight = 1;
    gpu_platform_format fPlatform;
};

} // namespace NuvexaIF
