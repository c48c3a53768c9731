/*
 * Creates texture formats and textures and fills textures with data. The public creation calls for
 * flat, target, volume and cube textures all end in CreateTextureInternal, which checks the
 * request, fills in the object and registers it once Direct3D has accepted it. UpdateTexture then
 * writes the levels, by mapping memory for textures the CPU may write and by a copy through the
 * context for the others. Loading from DDS data is these two steps in a row. One readback texture
 * is kept and reused until a request no longer fits it.
 */
#include "GPUDevice/device/gpu_dds.h"
#include "GPUDevice/device/gpu_device.h"
#include "libs/core/File.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace NuvexaIF {
namespace {

// A cube stores this as its depth, which makes the size calculation cover all faces.
constexpr uint32_t kCubeFaces = 6;

// The whole of one level, or of one face of it.
d3d11::Box LevelBox(const gpu_texture& texture, uint32_t level)
{
    d3d11::Box box;
    // Only the far corner is set; the near corner keeps the defaults of Box.
    texture.GetMipDims(level, &box.right, &box.bottom, &box.back);
    return box;
}

// fMipCount is one too many off the powers of two.
uint32_t StoredLevels(const gpu_texture& texture)
{
    // A longest side of 256 has a bit width of 9, for the nine levels from 256 down to 1. A side
    // of 300 also gives 9, so an fMipCount of 10 is cut to 9. A texture without mips stays at 1.
    return std::min<uint32_t>(texture.fMipCount, std::bit_width(std::max(texture.fWidth, texture.fHeight)));
}

// Missing data is tolerated only in an entry beyond the stored levels, as that one is not
// uploaded. Fewer levels than the texture has are fine, but more than fMipCount are refused.
bool HasLevels(const gpu_texture& texture, const gpu_mip_data* levels, uint32_t count)
{
    if (!levels || count > texture.fMipCount)
        return false;
    return std::all_of(levels, levels + std::min(count, StoredLevels(texture)),
                       [](const gpu_mip_data& level) { return level.fData != nullptr; });
}

} // namespace

gpu_texture_format* gpu_device::CreateTextureFormat(const gpu_tag& name, uint32_t bitsPerPixel, uint32_t components,
                                                    uint32_t blockWidth, uint32_t blockHeight, uint32_t flags)
{
    if (auto* existing = FindExisting<gpu_texture_format>(name))
        return existing;
    // The component count is also what the format is charged for in place of a size in bytes.
    const auto format = Make<gpu_texture_format>(name, components);
    format->Init(components, flags, bitsPerPixel, blockHeight);
    format->fBlockWidth = blockWidth;
    return Register(format);
}

const char* gpu_device::GetTextureFormatName(uint32_t formatDX) const
{
    // A linear search that returns the first match, so it suits messages better than inner loops.
    for (const auto& [name, resource] : RegistryOf(gpu_resource_type::TextureFormat)) {
        if (static_cast<const gpu_texture_format&>(*resource).fPlatform.fFormat == formatDX)
            return name.Text();
    }
    return "FmtUnknown";
}

gpu_texture* gpu_device::CreateTexture2D(const gpu_tag& name, uint32_t width, uint32_t height, uint32_t flags,
                                         gpu_texture_format* format, gpu_sampler_state* sampler)
{
    return CreateTextureInternal(name, gpu_texture_type::Flat, width, height, 1, flags, format, sampler);
}

gpu_texture* gpu_device::CreateTargetTexture(const gpu_tag& name, uint32_t width, uint32_t height, uint32_t flags,
                                             gpu_texture_format* format, gpu_sampler_state* sampler)
{
    return CreateTexture2D(name, width, height, flags | kCreateTarget, format, sampler);
}

gpu_texture* gpu_device::CreateTexture3D(const gpu_tag& name, uint32_t width, uint32_t height, uint32_t depth,
                                         uint32_t flags, gpu_texture_format* format, gpu_sampler_state* sampler)
{
    return CreateTextureInternal(name, gpu_texture_type::Volume, width, height, depth, flags, format, sampler);
}

gpu_texture* gpu_device::CreateTextureCube(const gpu_tag& name, uint32_t size, uint32_t flags,
                                           gpu_texture_format* format, gpu_sampler_state* sampler)
{
    // A cube takes a single size because its faces must be square.
    return CreateTextureInternal(name, gpu_texture_type::Cube, size, size, kCubeFaces, flags, format, sampler);
}

// Null means that a check or Direct3D refused the texture, and then nothing is registered under
// the name.
gpu_texture* gpu_device::CreateTextureInternal(const gpu_tag& name, gpu_texture_type type, uint32_t width,
                                               uint32_t height, uint32_t depth, uint32_t flags,
                                               gpu_texture_format* format, gpu_sampler_state* sampler)
{
    // A known name wins before the arguments are looked at, so the texture returned may differ in
    // size, format or flags from the request.
    if (auto* existing = FindExisting<gpu_texture>(name))
        return existing;
    if (!sampler) {
        GPU_ERROR("sampler state cannnot be NULL\n");
        return nullptr;
    }
    if (!format) {
        GPU_ERROR("format cannnot be NULL\n");
        return nullptr;
    }
    if (!CheckCreateFlags(flags))
        return nullptr;
    // 256 by 256 passes; 256 by 128 fails for unequal sides and 300 by 300 because it is not a
    // power of two.
    if (format->Has(kFormatSquare) && (width != height || !IsPow2(width))) {
        GPU_ERROR("square format must be pow2 and equal dims\n");
        return nullptr;
    }
    gpu_assert(!(flags & kCreateTarget) || format->Has(kFormatRenderable), "only rendered formats\n");
    if (flags & kCreateAutoGenMips) {
        if (!CheckAutoGenMips(*format, IsPow2(width, height, depth)))
            return nullptr;
        // Direct3D generates mips by rendering into the texture, so it must be a target. A dynamic
        // texture cannot be one, so CPU writing is dropped, and UpdateTexture will take the
        // UpdateSubresource path.
        flags = (flags | kCreateTarget) & ~kCreateWriteCPU;
    }

    const bool hasMips = flags & (kCreateMips | kCreateAutoGenMips);
    // The product is taken in 64 bits and capped below. A 2048 cubed volume at 32 bits per pixel
    // comes to 34,359,738,368 bytes, which would wrap in 32 bits; it is charged as UINT32_MAX
    // instead.
    const uint64_t size = uint64_t{format->GetSize(width, height, hasMips)} * depth;
    const auto texture = Make<gpu_texture>(name, static_cast<uint32_t>(std::min<uint64_t>(size, UINT32_MAX)));
    texture->fWidth = width;
    texture->fHeight = height;
    texture->fDepth = depth;
    texture->fMipCount = hasMips ? GetNumMips(width, height) : 1;
    texture->fTextureType = type;
    texture->fFlags = flags;
    texture->fFormat = format;
    texture->fSamplerState = sampler;
    // The checks read the size, type, format and sampler from the object, so those fields must be
    // set by now.
    AssertTextureLimits(*texture);
    return texture->CreateDX(*fDeviceDX, fCaps.fTypelessDepth) ? Register(texture) : nullptr;
}

bool gpu_device::CheckAutoGenMips(const gpu_texture_format& format, bool isPow2) const
{
    if (!format.Has(kFormatAutoGenMips)) {
        GPU_ERROR("Format does not support autogen mips\n");
        PrintMember("format", &format);
        return false;
    }
    // Sizes off the powers of two are refused only on devices with the restriction.
    if (fCaps.fRestrictedNonPow2 && !isPow2) {
        GPU_ERROR("FeatureLevel must have pow2 for autogen-mips\n");
        return false;
    }
    return true;
}

// Direct3D has the last word on all of these.
void gpu_device::AssertTextureLimits(const gpu_texture& texture) const
{
    const uint32_t longSide = std::max(texture.fWidth, texture.fHeight);
    const bool isPow2 = IsPow2(texture.fWidth, texture.fHeight);
    switch (texture.fTextureType) {
    case gpu_texture_type::Flat:
        gpu_assert(texture.fDepth == 1 && longSide <= fCaps.fMaxTexture2DSize, "tex dims too big\n");
        break;
    case gpu_texture_type::Volume:
        // Volumes need a power of two on all three axes whatever the device's restriction says;
        // flat textures do not.
        gpu_assert(isPow2 && IsPow2(texture.fDepth), "tex must be pow2\n");
        gpu_assert(std::max(longSide, texture.fDepth) <= fCaps.fMaxTexture3DSize, "tex dims too big\n");
        break;
    case gpu_texture_type::Cube:
        gpu_assert(isPow2, "tex must be pow2\n");
        gpu_assert(texture.fDepth == kCubeFaces && longSide <= fCaps.fMaxTextureCubeSize, "tex dims too big\n");
        break;
    }

    const gpu_sampler_desc& sampler = texture.fSamplerState->fDesc;
    if (!isPow2 && fCaps.fRestrictedNonPow2) {
        // All three axes must have the same mode. Clamp on two axes and Border on the third fails,
        // though each is allowed by itself.
        const auto allAre = [&](gpu_address_mode mode) { return sampler.fAddress == std::array{mode, mode, mode}; };
        gpu_assert(allAre(gpu_address_mode::Clamp) || allAre(gpu_address_mode::Border), "invalid sampler state\n");
        gpu_assert(!(texture.fFlags & kCreateMips), "no mips for non pow2\n");
    }
    // Such formats can only be read point by point, so both the minifying and the magnifying
    // filter must be Point.
    if (!texture.fFormat->Has(kFormatFilterable))
        gpu_assert(sampler.fMinFilter == gpu_filter::Point && sampler.fMagFilter == gpu_filter::Point,
                   "invalid sampler state\n");
}

gpu_texture* gpu_device::CreateTextureFromDDS(const gpu_tag& name, const char* path)
{
    // Checked here as well as in the other overload so that a known texture costs no file access.
    if (auto* existing = FindExisting<gpu_texture>(name))
        return existing;
    const auto contents = tovikcore::File(path).ReadContents();
    return contents ? CreateTextureFromDDS(name, std::as_bytes(std::span(*contents))) : nullptr;
}

gpu_texture* gpu_device::CreateTextureFromDDS(const gpu_tag& name, std::span<const std::byte> contents)
{
    if (auto* existing = FindExisting<gpu_texture>(name))
        return existing;
    const auto image = ParseDDS(contents, fCaps.fMaxTexture2DSize);
    if (!image)
        return nullptr;

    // The image becomes a one-channel texture with a single level. If creation fails,
    // UpdateTexture logs the null texture and null is returned.
    gpu_texture* const texture = CreateTexture2D(name, image->fWidth, image->fHeight, 0, GetTextureFormat(gFmtR8u),
                                                 GetSamplerState("SamplerLinearClamp"));
    // One texel is one byte, so a row has as many bytes as texels: a 64 by 32 image has rows of 64
    // bytes and a slice of 2048.
    const gpu_mip_data level = {image->fTexels.data(), image->fWidth, image->fWidth * image->fHeight};
    UpdateTexture(texture, &level, 1);
    return texture;
}

void gpu_device::UpdateTexture(gpu_texture* texture, const gpu_mip_data* levels, uint32_t count)
{
    if (!texture) {
        GPU_ERROR("invalid update to NULL tex\n");
        return;
    }
    // Direct3D 11 does not let UpdateSubresource write to depth textures, so these are turned away
    // before any upload.
    if (texture->fFormat->Has(kFormatDepth)) {
        GPU_ERROR("invalid update to target tex %s\n", texture->Name().Text());
        return;
    }
    if (!HasLevels(*texture, levels, count)) {
        GPU_ERROR("invalid mip request\n");
        return;
    }

    // Levels are written from the largest down. If mapping or copying one fails, the loop stops:
    // earlier levels keep their new data and no mips are generated.
    for (uint32_t level = 0; level < std::min(count, StoredLevels(*texture)); ++level) {
        const gpu_mip_data& data = levels[level];
        if (!(texture->fFlags & kCreateWriteCPU))
            fContextDX->UpdateSubresource(*texture->GetResourceDX(), level, LevelBox(*texture, level), data.fData,
                                          data.fRowBytes, data.fSliceBytes);
        else if (!WriteDynamicLevel(*texture, level, data))
            return;
    }
    // Comes after the upload because the smaller levels are computed from the top one.
    if (texture->fFlags & kCreateAutoGenMips)
        fContextDX->GenerateMips(*texture->fShaderViewDX);
}

bool gpu_device::WriteDynamicLevel(const gpu_texture& texture, uint32_t level, const gpu_mip_data& data)
{
    d3d11::ID3D11Resource& resource = *texture.GetResourceDX();
    // Discarding gives up the old contents of the level, so the copy below has to supply all of
    // it.
    const auto mapped = fContextDX->Map(resource, level, d3d11::MapType::kWriteDiscard);
    if (!mapped) {
        GPU_INFO("could not update texture\n");
        return false;
    }

    const d3d11::Box box = LevelBox(texture, level);
    const auto* const source = static_cast<const std::byte*>(data.fData);
    const bool rowsFit = data.fRowBytes <= mapped->rowPitch;
    // With equal pitches the level is one unbroken run in both places, and a single copy covers
    // all its slices.
    if (data.fRowBytes == mapped->rowPitch && data.fSliceBytes == mapped->depthPitch) {
        std::memcpy(mapped->data, source, size_t{data.fSliceBytes} * box.back);
    } else if (rowsFit) {
        // The driver may pad rows, so each is placed by its own pitch. With source rows of 100
        // bytes and a mapped pitch of 128, row 3 is read at offset 300 and written at 384.
        for (size_t z = 0; z < box.back; ++z) {
            for (size_t y = 0; y < box.bottom; ++y)
                std::memcpy(mapped->data + z * mapped->depthPitch + y * mapped->rowPitch,
                            source + z * data.fSliceBytes + y * data.fRowBytes, data.fRowBytes);
        }
    } else {
        GPU_ERROR("Src row bytes > dst row bytes\n");
    }
    // Reached on the error path too, because the level must not stay mapped. The return value
    // tells UpdateTexture whether to go on.
    fContextDX->Unmap(resource, level);
    return rowsFit;
}

void gpu_device::SetTexturePriority(gpu_texture* texture, uint32_t priority)
{
    constexpr uint32_t kHighest = 4;
    constexpr uint32_t kStepDX = 0x28000000;
    gpu_assert(priority <= kHighest, "priority too high\n");
    // Priority 0 gives 0x28000000 and priority 4 gives 0xC8000000. The added one keeps the lowest
    // priority from becoming 0, and the limit of 4 keeps the product within 32 bits.
    texture->GetResourceDX()->SetEvictionPriority((priority + 1) * kStepDX);
}

// The result may be larger than requested, so callers must use their own width and height when
// reading. A 512 by 512 texture also serves a request for 256 by 256 in the same format, but not
// one for 256 by 600.
gpu_texture* gpu_device::GetReadbackTexture(uint32_t width, uint32_t height, gpu_texture_format* format)
{
    const auto fits = [&](const gpu_texture* texture) {
        return texture && texture->fWidth >= width && texture->fHeight >= height && texture->fFormat == format;
    };
    if (!fits(fReadbackTexture)) {
        // The device's own reference must go before the purge. Otherwise the old texture would
        // stay registered, and CreateTexture2D would return it by name instead of making a larger
        // one.
        fReadbackTexture = nullptr;
        PurgeResources(gpu_resource_type::Texture);
        fReadbackTexture = CreateTexture2D("ReadbackTexture", width, height, kCreateReadCPU, format,
                                           GetSamplerState("SamplerPointClamp"));
    }
    // The old texture comes back under its name if somebody held it through the purge.
    return fits(fReadbackTexture) ? fReadbackTexture.Get() : nullptr;
}

} // namespace NuvexaIF
