#pragma once

#include "platform/d3d11/DXGI.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace d3d11 {

inline constexpr uint32_t kConstantBufferSlots = 4;
inline constexpr uint32_t kTextureSlots = 16;
inline constexpr uint32_t kRenderTargetSlots = 4;

enum class FeatureLevel { k9_1, k9_2, k9_3, k10_0, k10_1, k11_0 };
enum class DriverType { kHardware, kWarp };
enum class ShaderStage : uint32_t { kPixel, kVertex, kCompute };
enum class Topology { kPointList, kLineList, kTriangleList };

// Flags of device creation.
enum CreateDeviceFlag : uint32_t {
    kCreateDeviceBGRASupport = 0x20, // asked for where 2D drawing shares the surfaces; every format is there without it
};

// The bits of CheckFormatSupport's answer.
enum FormatSupport : uint32_t {
    kSupportTexture2D = 0x20,
    kSupportTexture3D = 0x40,
    kSupportTextureCube = 0x80,
    kSupportShaderSample = 0x200,
    kSupportMipAutogen = 0x2000,
    kSupportRenderTarget = 0x4000,
    kSupportBlendable = 0x8000,
    kSupportDepthStencil = 0x10000,
};

// Resources

// The CPU may map a dynamic resource for writing and a staging resource for reading.
enum class Usage { kDefault, kDynamic, kStaging };
enum class MapType { kRead, kWriteDiscard, kWriteNoOverwrite };

enum BindFlag : uint32_t {
    kBindVertexBuffer = 0x1,
    kBindIndexBuffer = 0x2,
    kBindConstantBuffer = 0x4,
    kBindShaderResource = 0x8,
    kBindRenderTarget = 0x20,
    kBindDepthStencil = 0x40,
};

struct BufferDesc {
    uint32_t byteWidth = 0;
    Usage usage = Usage::kDefault;
    uint32_t bindFlags = 0;
};

enum class TextureDimension { k2D, k3D, kCube };

struct TextureDesc {
    TextureDimension dimension = TextureDimension::k2D;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;     // of a volume
    uint32_t mipLevels = 1; // 0 asks for the full chain
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    Usage usage = Usage::kDefault;
    uint32_t bindFlags = 0;
    bool generateMips = false;
};

// Texels of a texture or bytes of a buffer. The far sides are excluded.
struct Box {
    uint32_t left = 0, top = 0, front = 0;
    uint32_t right = 0, bottom = 1, back = 1;
};

struct MappedSubresource {
    std::byte* data = nullptr;
    uint32_t rowPitch = 0;
    uint32_t depthPitch = 0;
};

struct InputElementDesc {
    std::string_view semanticName;
    uint32_t semanticIndex = 0;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    uint32_t byteOffset = 0;
};

// Fixed-function state. Each description starts as the state that applies while none is set.

enum class BlendOp { kAdd, kSubtract, kRevSubtract, kMin, kMax };
enum class Blend {
    kZero,
    kOne,
    kSrcColor,
    kInvSrcColor,
    kSrcAlpha,
    kInvSrcAlpha,
    kDestAlpha,
    kInvDestAlpha,
    kDestColor,
    kInvDestColor
};

struct BlendEquation {
    BlendOp op = BlendOp::kAdd;
    Blend source = Blend::kOne;
    Blend dest = Blend::kZero;
};

struct RenderTargetBlendDesc {
    bool blendEnable = false;
    BlendEquation color;
    BlendEquation alpha;
    uint8_t writeMask = 0xF; // red in the lowest bit
};

inline constexpr uint32_t kBlendTargetSlots = 8;

// Without independent blending, the first target's settings apply to every target.
struct BlendDesc {
    bool independentBlendEnable = false;
    std::array<RenderTargetBlendDesc, kBlendTargetSlots> renderTarget;
};

enum class Comparison { kNever, kLess, kEqual, kLessEqual, kGreater, kNotEqual, kGreaterEqual, kAlways };
enum class StencilOp { kKeep, kZero, kReplace, kIncrSat, kDecrSat, kInvert, kIncr, kDecr };

// Front and back faces share the stencil settings.
struct DepthStencilDesc {
    bool depthEnable = true;
    bool depthWrite = true;
    Comparison depthFunc = Comparison::kLess;
    bool stencilEnable = false;
    uint8_t stencilReadMask = 0xFF;
    uint8_t stencilWriteMask = 0xFF;
    Comparison stencilFunc = Comparison::kAlways;
    StencilOp stencilFailOp = StencilOp::kKeep;
    StencilOp stencilDepthFailOp = StencilOp::kKeep;
    StencilOp stencilPassOp = StencilOp::kKeep;
};

enum class CullMode { kNone, kBack, kFront };
enum class FillMode { kSolid, kWireframe };

// Front faces are clockwise.
struct RasterizerDesc {
    FillMode fillMode = FillMode::kSolid;
    CullMode cullMode = CullMode::kBack;
    bool scissorEnable = false;
};

enum class Filter {
    kMinMagMipPoint,
    kMinLinearMagMipPoint,
    kMinPointMagLinearMipPoint,
    kMinMagLinearMipPoint,
    kMinMagMipLinear,
    kAnisotropic
};
enum class AddressMode { kClamp, kWrap, kMirror, kBorder };

// The border is transparent black.
struct SamplerDesc {
    Filter filter = Filter::kMinMagMipLinear;
    std::array<AddressMode, 3> address = {}; // u, v, w
    uint32_t maxAnisotropy = 1;
};

// In pixels from the target's top left corner. The far sides are excluded.
struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

// Queries

enum class QueryType {
    kEvent,              // 32-bit true
    kTimestamp,          // 64-bit ticks
    kTimestampDisjoint,  // 64-bit ticks per second, then 32-bit "unreliable" and padding
    kOcclusion,          // 64-bit count of samples
    kOcclusionPredicate, // 32-bit "any sample passed"
    kPipelineStatistics, // eleven 64-bit counters
};

enum class QueryStatus { kReady, kPending, kFailed };

} // namespace d3d11
