/*
 * Describes how each supported DXGI format is stored and transferred in OpenGL, and which formats
 * its views may have. A search of one constant table supplies the record, and a second, smaller
 * table supplies the view formats of typeless depth. A new typeless depth format therefore needs a
 * row in both. Nothing here touches a context or changes after start-up.
 */
#include "platform/d3d11/gl/Formats.h"

#include <algorithm>

namespace d3d11 {
namespace {

constexpr uint32_t kSampled = kSupportTexture2D | kSupportTexture3D | kSupportTextureCube | kSupportShaderSample;
constexpr uint32_t kColor = kSampled | kSupportRenderTarget | kSupportBlendable | kSupportMipAutogen;
// There are no volumes of depth.
constexpr uint32_t kDepth = kSupportTexture2D | kSupportTextureCube | kSupportDepthStencil;

// After the OpenGL names come the number of components and the bytes per texel: three floats make
// 3 and 12. B8G8R8A8 is stored as GL_RGBA8 just like R8G8B8A8, and only the order of transfer
// differs. The three-float format can be sampled but is not offered as a render target.
constexpr FormatInfo kFormats[] = {
    {DXGI_FORMAT_R8_UNORM, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, 1, kColor},
    {DXGI_FORMAT_R16_UNORM, GL_R16, GL_RED, GL_UNSIGNED_SHORT, 1, 2, kColor},
    {DXGI_FORMAT_R16_FLOAT, GL_R16F, GL_RED, GL_HALF_FLOAT, 1, 2, kColor},
    {DXGI_FORMAT_R32_FLOAT, GL_R32F, GL_RED, GL_FLOAT, 1, 4, kColor},
    {DXGI_FORMAT_R8G8_UNORM, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2, 2, kColor},
    {DXGI_FORMAT_R16G16_UNORM, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, 2, 4, kColor},
    {DXGI_FORMAT_R16G16_FLOAT, GL_RG16F, GL_RG, GL_HALF_FLOAT, 2, 4, kColor},
    {DXGI_FORMAT_R32G32_FLOAT, GL_RG32F, GL_RG, GL_FLOAT, 2, 8, kColor},
    {DXGI_FORMAT_R32G32B32_FLOAT, GL_RGB32F, GL_RGB, GL_FLOAT, 3, 12, kSampled},
    {DXGI_FORMAT_B8G8R8A8_UNORM, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, 4, kColor},
    {DXGI_FORMAT_R8G8B8A8_UNORM, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, 4, kColor},
    {DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, 4, kColor},
    {DXGI_FORMAT_R16G16B16A16_UNORM, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 4, 8, kColor},
    {DXGI_FORMAT_R16G16B16A16_FLOAT, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 4, 8, kColor},
    {DXGI_FORMAT_R32G32B32A32_FLOAT, GL_RGBA32F, GL_RGBA, GL_FLOAT, 4, 16, kColor},
    {DXGI_FORMAT_D16_UNORM, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 1, 2, kDepth},
    {DXGI_FORMAT_D24_UNORM_S8_UINT, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 2, 4, kDepth},
    {DXGI_FORMAT_R16_TYPELESS, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 1, 2, kDepth},
    {DXGI_FORMAT_R24G8_TYPELESS, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 2, 4, kDepth},
};

// Depth stored without a type, and the formats of its two views. The shader view reads the depth in its first
// component, as OpenGL samples a depth texture.
struct TypelessDepth {
    DXGI_FORMAT typeless;
    DXGI_FORMAT depthView;
    DXGI_FORMAT shaderView;
};

constexpr TypelessDepth kTypelessDepths[] = {
    {DXGI_FORMAT_R16_TYPELESS, DXGI_FORMAT_D16_UNORM, DXGI_FORMAT_R16_UNORM},
    {DXGI_FORMAT_R24G8_TYPELESS, DXGI_FORMAT_D24_UNORM_S8_UINT, DXGI_FORMAT_R24_UNORM_X8_TYPELESS},
};

const TypelessDepth* FindTypeless(DXGI_FORMAT inFormat)
{
    const TypelessDepth* const found = std::ranges::find(kTypelessDepths, inFormat, &TypelessDepth::typeless);
    // Null means that the format is not typeless depth, which both callers treat as the ordinary
    // case.
    return found == std::end(kTypelessDepths) ? nullptr : found;
}

} // namespace

// R24G8_TYPELESS gives R24_UNORM_X8_TYPELESS, a colour format gives itself, and D16_UNORM gives
// unknown, so a typed depth texture gets no shader view.
DXGI_FORMAT FormatInfo::GetShaderViewFormat() const
{
    if (const TypelessDepth* const typeless = FindTypeless(format))
        return typeless->shaderView;
    return IsDepth() ? DXGI_FORMAT_UNKNOWN : format;
}

DXGI_FORMAT FormatInfo::GetDepthViewFormat() const
{
    if (const TypelessDepth* const typeless = FindTypeless(format))
        return typeless->depthView;
    // The reverse of the shader case: a typed depth format is its own view format, and a colour
    // format has none.
    return IsDepth() ? format : DXGI_FORMAT_UNKNOWN;
}

const FormatInfo* FindFormat(DXGI_FORMAT inFormat)
{
    const FormatInfo* const found = std::ranges::find(kFormats, inFormat, &FormatInfo::format);
    // The pointer leads into a constant table, so it stays valid and the caller releases nothing.
    return found == std::end(kFormats) ? nullptr : found;
}

} // namespace d3d11
