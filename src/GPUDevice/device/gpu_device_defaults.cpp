/*
 * Fills a new device with the built-in resources that other code looks up by name: texture
 * formats, sampler, depth, blend and raster states, and four tiny fallback textures. Each group is
 * created through the device's ordinary Create calls and handed to AddDefaultResource. The groups
 * build on one another, because the textures look up a format and a sampler made earlier. The
 * vertex array for dynamic drawing is set up by a separate call that InitDefaults does not make.
 */
#include "GPUDevice/context/gpu_draw_vertex.h"
#include "GPUDevice/device/gpu_device.h"

namespace NuvexaIF {
namespace {

// Capacities of the dynamic vertex array. With 10240 vertices the largest index is 10239, which
// fits in 16 bits.
constexpr uint32_t kDynamicIndices = 16384;
constexpr uint32_t kDynamicVertices = 10240;

} // namespace

// The order matters. InitDefaultTextures asks for gFmtRGBA8u and SamplerLinearClamp by name, and
// CreateTextureInternal returns null if either is absent. InitFormatsDX can only fill in formats
// that InitFormats has already registered.
void gpu_device::InitDefaults()
{
    InitFormats();
    InitFormatsDX();
    InitDefaultStates();
    InitDefaultTextures();
}

// Bits are counted for the whole pixel, not per component: gFmtRGB16f has three components of 16
// bits and so 48. All rows use 1 by 1 blocks, which means one block is one pixel.
void gpu_device::InitFormats()
{
    const struct {
        gpu_tag fName;
        uint32_t fBitsPerPixel;
        uint32_t fComponents;
        uint32_t fFlags;
    } formats[] = {
        {gFmtR8u, 8, 1, 0},
        {gFmtR16u, 16, 1, 0},
        {gFmtR16f, 16, 1, kFormatFloat},
        {gFmtR32f, 32, 1, kFormatFloat},
        {gFmtRG8u, 16, 2, 0},
        {gFmtRG16u, 32, 2, 0},
        {gFmtRG16f, 32, 2, kFormatFloat},
        {gFmtRG32f, 64, 2, kFormatFloat},
        {gFmtRGB8u, 24, 3, 0},
        {gFmtRGB16u, 48, 3, 0},
        {gFmtRGB16f, 48, 3, kFormatFloat},
        {gFmtRGB32f, 96, 3, kFormatFloat},
        {gFmtRGBA8u, 32, 4, kFormatRenderable},
        {gFmtRGBA16u, 64, 4, 0},
        {gFmtRGBA16f, 64, 4, kFormatFloat},
        {gFmtRGBA32f, 128, 4, kFormatFloat},
        {gFmtBGRA8u, 32, 4, kFormatRenderable},
        {gFmtD16u, 16, 1, kFormatRenderable | kFormatDepth},
        {gFmtD24S8u, 32, 2, kFormatRenderable | kFormatDepth | kFormatStencil},
        {gFmtSRGBA8u, 32, 4, kFormatSRGB},
    };
    for (const auto& format : formats)
        AddDefaultResource(
            CreateTextureFormat(format.fName, format.fBitsPerPixel, format.fComponents, 1, 1, format.fFlags));
}

void gpu_device::InitFormatsDX()
{
    // A table entry without a registered format is skipped. The flags set by InitFormats are
    // passed in and replaced by the result, so from here on they also reflect what the Direct3D
    // device supports.
    for (const gpu_platform_format& entry : gFormatTableDX) {
        if (gpu_texture_format* const format = GetTextureFormat(entry.fName)) {
            format->fPlatform = entry;
            format->fFlags = FormatFlagsFromSupport(fDeviceDX->CheckFormatSupport(entry.fFormat), format->fFlags);
        }
    }
}

void gpu_device::InitDefaultStates()
{
    using enum gpu_filter;
    using enum gpu_address_mode;
    constexpr std::pair<const char*, gpu_address_mode> kModes[] = {
        {"Clamp", Clamp}, {"Border", Border}, {"Wrap", Wrap}, {"Mirror", Mirror}};
    // Aniso shares the Mip filter and differs from it only in its anisotropy of 8.
    constexpr std::tuple<const char*, gpu_filter, uint32_t> kKinds[] = {
        {"Point", Point, 1}, {"Linear", Linear, 1}, {"Mip", Mip, 1}, {"Aniso", Mip, 8}};
    // All of them are made before any is kept.
    std::array<gpu_sampler_state*, std::size(kModes) * std::size(kKinds)> samplers = {};
    auto sampler = samplers.begin();
    // Four address modes times four kinds give 16 samplers, which is the size of the array. The
    // kind comes before the mode in the name, so Linear and Clamp give SamplerLinearClamp. Other
    // code finds samplers by these strings, so changing a part here breaks those lookups.
    for (const auto& [modeName, mode] : kModes) {
        for (const auto& [kindName, filter, anisotropy] : kKinds) {
            const std::string name = std::string("Sampler") + kindName + modeName;
            *sampler++ = CreateSamplerState(name, {filter, filter, {mode, mode, mode}, anisotropy});
        }
    }
    for (gpu_sampler_state* const made : samplers)
        AddDefaultResource(made);

    AddDefaultResource(CreateDepthState("DepthNone", {.fDepthEnable = false}));
    // The compare function is not set here; it comes from the default in gpu_depth_desc.
    AddDefaultResource(CreateDepthState("DepthLessEqual", {.fDepthEnable = true}));
    AddDefaultResource(
        CreateDepthState("DepthEqual", {.fDepthEnable = true, .fDepthCompare = gpu_compare_func::Equal}));

    // Source times its alpha plus destination times one minus that alpha. At alpha 0.25 the result
    // is a quarter source and three quarters destination. The same equation serves colour and
    // alpha.
    constexpr gpu_blend_equation kOver = {gpu_blend_op::Add, gpu_blend_factor::SrcAlpha, gpu_blend_factor::InvSrcAlpha};
    AddDefaultResource(CreateBlendState("BlendNone", {false, kOver, kOver, kColorWriteAll}));
    // A write mask of 0 leaves the colour target untouched, so a draw with this state can still
    // change depth.
    AddDefaultResource(CreateBlendState("BlendNoneColorOff", {false, kOver, kOver, 0}));
    AddDefaultResource(CreateBlendState("BlendNormal", {true, kOver, kOver, kColorWriteAll}));

    AddDefaultResource(CreatePolygonState("RasterSolidNone", {gpu_cull_mode::None, gpu_fill_mode::Solid}));
    AddDefaultResource(CreatePolygonState("RasterSolidCull", {gpu_cull_mode::Back, gpu_fill_mode::Solid}));
    AddDefaultResource(CreatePolygonState("RasterWireNone", {gpu_cull_mode::None, gpu_fill_mode::Line}));
    AddDefaultResource(CreatePolygonState("RasterWireCull", {gpu_cull_mode::Back, gpu_fill_mode::Line}));
}

void gpu_device::InitDefaultTextures()
{
    // The cube has a depth of 6 because CreateTextureInternal counts cube faces as depth.
    constexpr struct {
        const char* fName;
        gpu_texture_type fType;
        uint32_t fDepth;
        uint8_t fTexel[4];
    } kTextures[] = {
        {"DefaultColor", gpu_texture_type::Flat, 1, {0xFF, 0x00, 0x00, 0xFF}},
        {"DefaultNormal", gpu_texture_type::Flat, 1, {0x80, 0x80, 0x80, 0xFF}},
        {"DefaultColorCube", gpu_texture_type::Cube, 6, {0xFF, 0x00, 0x00, 0xFF}},
        {"DefaultColor3D", gpu_texture_type::Volume, 1, {0xFF, 0x00, 0x00, 0xFF}},
    };
    for (const auto& row : kTextures) {
        gpu_texture* const texture =
            CreateTextureInternal(row.fName, row.fType, 1, 1, row.fDepth, 0, GetTextureFormat(gFmtRGBA8u),
                                  GetSamplerState("SamplerLinearClamp"));
        // The level is a single texel of four bytes, so a row and a slice are both 4 bytes long.
        const gpu_mip_data level = {row.fTexel, sizeof row.fTexel, sizeof row.fTexel};
        UpdateTexture(texture, &level, 1);
        AddDefaultResource(texture);
    }
}

void gpu_device::InitDynamicDraw()
{
    fDynamicDraw = CreateDynamicVertexArray("DynDraw", kDynamicIndices, kDynamicVertices, gpu_draw_vertex::kDecl);
}

} // namespace NuvexaIF
