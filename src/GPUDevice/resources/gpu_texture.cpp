/*
 * Creates the Direct3D side of a texture and reports the sizes of its mip levels. CreateDX derives
 * the storage format, usage and bind flags from the texture's fields, makes the resource, and then
 * adds the views that those flags permit. The size, type, flags and format must therefore be set
 * before it is called.
 */
#include "GPUDevice/resources/gpu_texture.h"

namespace NuvexaIF {
namespace {

// The format the texture is stored in, and the one a shader reads it through. They differ only for
// depth formats stored without a type.
struct storage_formats {
    d3d11::DXGI_FORMAT fTexture;
    d3d11::DXGI_FORMAT fShaderView;
};

// A depth texture can be sampled only if it is stored without a type, which each view then supplies.
storage_formats GetStorageFormats(d3d11::DXGI_FORMAT format, bool typelessDepth)
{
    // The shader view exposes just the 24 depth bits; the stencil bits are not readable through
    // it.
    if (typelessDepth && format == d3d11::DXGI_FORMAT_D24_UNORM_S8_UINT)
        return {d3d11::DXGI_FORMAT_R24G8_TYPELESS, d3d11::DXGI_FORMAT_R24_UNORM_X8_TYPELESS};
    if (typelessDepth && format == d3d11::DXGI_FORMAT_D16_UNORM)
        return {d3d11::DXGI_FORMAT_R16_TYPELESS, d3d11::DXGI_FORMAT_R16_UNORM};
    return {format, format};
}

d3d11::TextureDimension GetDimensionDX(gpu_texture_type type)
{
    if (type == gpu_texture_type::Volume)
        return d3d11::TextureDimension::k3D;
    return type == gpu_texture_type::Cube ? d3d11::TextureDimension::kCube : d3d11::TextureDimension::k2D;
}

} // namespace

void gpu_texture::GetMipData(gpu_mip_data* out, uint32_t count) const
{
    gpu_assert(count <= fMipCount, "invalid mip request\n");
    // For a 256x256 texture of 32 bits per pixel without blocks, level 1 has rows of 512 bytes and
    // a slice of 65536.
    for (uint32_t level = 0; level < count; ++level)
        out[level] = {nullptr, fFormat->GetRowSize(fWidth, level), fFormat->GetLevelSize(fWidth, fHeight, level)};
}

void gpu_texture::GetMipDims(uint32_t level, uint32_t* width, uint32_t* height, uint32_t* depth) const
{
    GetMipSize(fWidth, fHeight, level, width, height);
    // Only a volume shrinks in depth from level to level. The 6 that a cube keeps in fDepth is not
    // reported here.
    if (depth)
        *depth = fTextureType == gpu_texture_type::Volume ? GetMipSize(fDepth, level) : 1;
}

uint32_t gpu_texture::GetBindFlagsDX(bool typelessDepth) const
{
    // Direct3D does not let a staging resource be bound to the pipeline.
    if (fFlags & kCreateReadCPU)
        return 0;
    const bool isTarget = (fFlags & kCreateTarget) && fTextureType == gpu_texture_type::Flat;
    if (isTarget && fFormat->Has(kFormatDepth))
        return typelessDepth ? d3d11::kBindDepthStencil | d3d11::kBindShaderResource : d3d11::kBindDepthStencil;
    // Direct3D fills a mip chain by rendering into it while sampling from it, so generated mips
    // need both flags even when the texture is not a target.
    if (isTarget || (fFlags & kCreateAutoGenMips))
        return d3d11::kBindShaderResource | d3d11::kBindRenderTarget;
    return d3d11::kBindShaderResource;
}

bool gpu_texture::CreateDX(d3d11::ID3D11Device& device, bool typelessDepth)
{
    const bool isDepth = fFormat->Has(kFormatDepth);
    const storage_formats formats = GetStorageFormats(fFormat->fPlatform.fFormat, typelessDepth);

    // Zero mip levels ask Direct3D for the full chain. The depth is passed on only for a volume,
    // since a cube holds its face count there.
    fTextureDX = device.CreateTexture({
        .dimension = GetDimensionDX(fTextureType),
        .width = fWidth,
        .height = fHeight,
        .depth = fTextureType == gpu_texture_type::Volume ? fDepth : 1,
        .mipLevels = fFlags & (kCreateMips | kCreateAutoGenMips) ? 0u : 1u,
        .format = formats.fTexture,
        .usage = GetUsageDX(fFlags),
        .bindFlags = GetBindFlagsDX(typelessDepth),
        .generateMips = (fFlags & kCreateAutoGenMips) && fTextureType != gpu_texture_type::Cube,
    });
    if (!fTextureDX)
        return false;

    // A staging texture cannot have views, and a depth texture gets a shader view only when it was
    // stored without a type. This condition has to agree with the bind flags, or creating the view
    // fails.
    if (!(fFlags & kCreateReadCPU) && (!isDepth || typelessDepth)) {
        fShaderViewDX = device.CreateShaderResourceView(fTextureDX, formats.fShaderView);
        if (!fShaderViewDX)
            return false;
    }

    if (!(fFlags & kCreateTarget))
        return true;
    // Volumes and cubes get no target view, matching GetBindFlagsDX, which does not bind them as
    // targets on account of kCreateTarget.
    if (fTextureType != gpu_texture_type::Flat) {
        if (isDepth)
            GPU_ERROR("unsupported tex type for depth\n");
        return true;
    }
    // The depth view uses the format's own depth type, which gives a meaning to storage that may
    // have none.
    if (isDepth)
        fDepthViewDX = device.CreateDepthStencilView(fTextureDX, fFormat->fPlatform.fFormat);
    else
        fTargetViewDX = device.CreateRenderTargetView(fTextureDX);
    // Only one of the two views was requested above, so either one being present means success.
    return fDepthViewDX || fTargetViewDX;
}

void gpu_texture::Print() const
{
    gpu_resource::Print();
    GPU_PRINT(" %dx%d mips:%d\n", fWidth, fHeight, fMipCount);
    PrintMember("fFormat", fFormat.Get());
    PrintMember("fSamplerState", fSamplerState.Get());
}

} // namespace NuvexaIF
