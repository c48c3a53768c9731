#include "GPUDevice/base/gpu_log.h"
#include "GPUDevice/library/gpu_gen_options.h"
#include "GPUDevice/library/gpu_gen_shader.h"

namespace NuvexaIF {
namespace {

// Where a variable may appear. Each kind of shader has a bit for its inputs, and the next bit for its outputs.
enum stage_bits : uint32_t {
    kVertexIn = 0x1,
    kVertexOut = 0x2,
    kPixelIn = 0x4,
    kPixelOut = 0x8,
    kComputeIn = 0x10,
    kGeometryIn = 0x40,
    kTessellationIn = 0x100,
    kHullIn = 0x400,
    kAllButPixelOut = 0xFFF & ~kPixelOut,
};

// Indexed by gpu_shader_kind.
constexpr uint32_t kInputBits[] = {kPixelIn, kVertexIn, kComputeIn, kGeometryIn, kHullIn, kTessellationIn};

uint32_t InputBitOf(gpu_shader_kind kind)
{
    if (const auto index = static_cast<size_t>(kind); index < std::size(kInputBits))
        return kInputBits[index];
    GPU_ERROR("unsupported shader type");
    return kPixelIn;
}

struct common_row {
    std::string_view fName;
    uint32_t fStages;
    const char* fSemantic;
};

constexpr common_row kCommon[] = {
    {"position", kVertexIn, "POSITION"},     {"normal", kAllButPixelOut, "NORMAL"},
    {"tangent", kAllButPixelOut, "TANGENT"}, {"color", kAllButPixelOut, "COLOR"},
    {"uv0", kAllButPixelOut, "TEXCOORD0"},   {"uv1", kAllButPixelOut, "TEXCOORD1"},
    {"uv2", kAllButPixelOut, "TEXCOORD2"},   {"uv3", kAllButPixelOut, "TEXCOORD3"},
    {"uv4", kAllButPixelOut, "TEXCOORD4"},   {"uv5", kAllButPixelOut, "TEXCOORD5"},
    {"uv6", kAllButPixelOut, "TEXCOORD6"},
};

struct system_row {
    std::string_view fName;
    uint32_t fStages;
    const char* fDirect3D;
    const char* fOpenGL;
    bool fNeedsModernGL;
};

constexpr system_row kSystemValues[] = {
    {"depth", kPixelOut, "SV_Depth", "gl_FragDepth", false},
    {"positiont", kVertexOut, "SV_Position", "gl_Position", false},
    {"positiont", kPixelIn, "SV_Position", "gl_FragCoord", false},
    {"frontface", kPixelIn, "SV_IsFrontFace", "gl_FrontFacing", false},
    {"pointsize", kVertexOut, "SV_PSize", "gl_PointSize", false},
    {"point", kPixelIn, "SV_Position", "gl_PointCoord", false},
    {"instanceID", kVertexIn, "SV_InstanceID", "gl_InstanceID", true},
    {"vertexID", kVertexIn, "SV_VertexID", "gl_VertexID", true},
    {"primitiveID", kPixelIn, "SV_PrimitiveID", "gl_PrimitiveID", true},
    {"clipDistance[0]", kVertexOut, "SV_ClipDistance[0]", "gl_ClipDistance[0]", true},
};

// "target0" to "target7"
bool IsTargetName(std::string_view name)
{
    constexpr std::string_view kPrefix = "target";
    return name.size() == kPrefix.size() + 1 && name.starts_with(kPrefix) && name.back() >= '0' && name.back() <= '7';
}

} // namespace

std::optional<std::string> gpu_gen_shader::GetSemantic(std::string_view name, bool output, bool& systemValue) const
{
    const uint32_t platform = PlatformOf(fVersion);
    if (platform != kPlatformDX && platform != kPlatformGL && platform != kPlatformES)
        return std::nullopt;
    const uint32_t stage = InputBitOf(fKind) << (output ? 1 : 0);

    systemValue = false;
    for (const common_row& row : kCommon) {
        if (row.fName == name && (row.fStages & stage))
            return row.fSemantic;
    }

    if (stage == kPixelOut && IsTargetName(name)) {
        const std::string index(1, name.back());
        systemValue = !IsModernGL();
        return IsModernGL() ? "TARGET" + index : IsDirect3D() ? "SV_Target" + index : "gl_FragData[" + index + "]";
    }

    for (const system_row& row : kSystemValues) {
        if (row.fName == name && (row.fStages & stage) && (!row.fNeedsModernGL || IsDirect3D() || IsModernGL())) {
            systemValue = true;
            return IsDirect3D() ? row.fDirect3D : row.fOpenGL;
        }
    }
    return std::nullopt;
}

} // namespace NuvexaIF
