#include "platform/d3d11/gl/Texture.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace d3d11 {
namespace {

constexpr uint32_t kCubeFaces = 6;
// Mapped rows are padded, as on a card, so that a source with somewhat padded rows still fits.
constexpr uint32_t kMappedTexelAlignment = 16;

// Both are indexed by TextureDimension.
constexpr GLenum kTargets[] = {GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP};
constexpr uint32_t kDimensionSupport[] = {kSupportTexture2D, kSupportTexture3D, kSupportTextureCube};

bool IsSupported(const TextureDesc& inDesc, const FormatInfo& inFormat)
{
    uint32_t needed = At(kDimensionSupport, inDesc.dimension);
    if (inDesc.bindFlags & kBindRenderTarget)
        needed |= kSupportRenderTarget;
    if (inDesc.bindFlags & kBindDepthStencil)
        needed |= kSupportDepthStencil;
    if (inDesc.generateMips)
        needed |= kSupportMipAutogen;
    if ((inDesc.bindFlags & kBindShaderResource) && inFormat.GetShaderViewFormat() == DXGI_FORMAT_UNKNOWN)
        return false;
    return (inFormat.support & needed) == needed;
}

GLint Signed(uint32_t inValue)
{
    return static_cast<GLint>(inValue);
}

} // namespace

Texture::Texture(const SharedContext& inContext, const TextureDesc& inDesc, const FormatInfo& inFormat)
    : mDesc(inDesc), mFormat(inFormat),
      mName(GLName::Create<glCreateTextures, glDeleteTextures>(inContext, At(kTargets, inDesc.dimension)))
{}

ComPtr<Texture> Texture::Create(const SharedContext& inContext, const TextureDesc& inDesc, uint32_t inMaxSide)
{
    const FormatInfo* const format = FindFormat(inDesc.format);
    const auto [shortSide, longSide] = std::minmax({inDesc.width, inDesc.height, inDesc.depth});
    if (!format || !IsSupported(inDesc, *format) || shortSide == 0 || longSide > inMaxSide)
        return nullptr;

    TextureDesc desc = inDesc;
    if (desc.mipLevels == 0)
        desc.mipLevels = static_cast<uint32_t>(std::bit_width(longSide));
    if (desc.usage == Usage::kStaging && (desc.dimension != TextureDimension::k2D || desc.mipLevels != 1))
        return nullptr;

    const ComPtr<Texture> texture(new Texture(inContext, desc, *format));
    return desc.usage == Usage::kStaging || DriverAccepts([&] { texture->AllocateStorage(); }) ? texture : nullptr;
}

ComPtr<Texture> Texture::From(const ComPtr<ID3D11Resource>& inResource, BindFlag inUse)
{
    const auto texture = std::dynamic_pointer_cast<Texture>(inResource);
    return texture && (texture->mDesc.bindFlags & inUse) ? texture : nullptr;
}

void Texture::AllocateStorage()
{
    const GLint levels = Signed(mDesc.mipLevels), width = Signed(mDesc.width), height = Signed(mDesc.height);
    if (mDesc.dimension == TextureDimension::k3D)
        glTextureStorage3D(mName, levels, mFormat.internalFormat, width, height, Signed(mDesc.depth));
    else
        glTextureStorage2D(mName, levels, mFormat.internalFormat, width, height);
}

bool Texture::HasSubresource(uint32_t inSubresource) const
{
    return inSubresource < mDesc.mipLevels * (mDesc.dimension == TextureDimension::kCube ? kCubeFaces : 1);
}

Box Texture::GetExtent(uint32_t inSubresource) const
{
    const auto side = [&](uint32_t inSide) { return std::max(inSide >> inSubresource % mDesc.mipLevels, 1u); };
    return {.right = side(mDesc.width), .bottom = side(mDesc.height), .back = side(mDesc.depth)};
}

bool Texture::Contains(uint32_t inSubresource, const Box& inBox) const
{
    const Box extent = GetExtent(inSubresource);
    return HasSubresource(inSubresource) && inBox.left < inBox.right && inBox.right <= extent.right &&
           inBox.top < inBox.bottom && inBox.bottom <= extent.bottom && inBox.front < inBox.back &&
           inBox.back <= extent.back;
}

MappedSubresource Texture::PrepareMapping(uint32_t inSubresource)
{
    const Box extent = GetExtent(inSubresource);
    const uint32_t rowLength =
        (extent.right + kMappedTexelAlignment - 1) / kMappedTexelAlignment * kMappedTexelAlignment;
    const uint32_t rowPitch = rowLength * mFormat.bytesPerTexel;
    mMapped.resize(size_t{rowPitch} * extent.bottom * extent.back);
    return {mMapped.data(), rowPitch, rowPitch * extent.bottom};
}

std::optional<MappedSubresource> Texture::Map(uint32_t inSubresource, MapType inType)
{
    if (!HasSubresource(inSubresource) || !CanMap(mDesc.usage, inType) || inType == MapType::kWriteNoOverwrite)
        return std::nullopt;
    return PrepareMapping(inSubresource);
}

void Texture::Unmap(uint32_t inSubresource)
{
    if (mDesc.usage != Usage::kDynamic || !HasSubresource(inSubresource))
        return;
    const MappedSubresource mapped = PrepareMapping(inSubresource);
    Update(inSubresource, GetExtent(inSubresource), mapped.data, mapped.rowPitch, mapped.depthPitch);
}

void Texture::Update(uint32_t inSubresource, const Box& inBox, const void* inData, uint32_t inRowPitch,
                     uint32_t inDepthPitch)
{
    const uint32_t width = inBox.right - inBox.left;
    const uint32_t height = inBox.bottom - inBox.top;
    if (mDesc.usage == Usage::kStaging || !Contains(inSubresource, inBox) ||
        (height > 1 && inRowPitch < width * mFormat.bytesPerTexel))
        return;

    const GLint level = Signed(inSubresource % mDesc.mipLevels);
    const uint32_t face = inSubresource / mDesc.mipLevels;
    // OpenGL counts the pitch in texels; any other pitch goes row by row.
    const uint32_t rowsAtOnce = inRowPitch % mFormat.bytesPerTexel == 0 ? height : 1;

    mName.MakeCurrent();
    glPixelStorei(GL_UNPACK_ROW_LENGTH, Signed(inRowPitch / mFormat.bytesPerTexel));
    for (uint32_t slice = 0; slice < inBox.back - inBox.front; ++slice) {
        for (uint32_t row = 0; row < height; row += rowsAtOnce) {
            const void* const texels =
                static_cast<const std::byte*>(inData) + size_t{slice} * inDepthPitch + size_t{row} * inRowPitch;
            const GLint x = Signed(inBox.left), y = Signed(inBox.top + row), z = Signed(face + inBox.front + slice);
            if (mDesc.dimension == TextureDimension::k2D)
                glTextureSubImage2D(mName, level, x, y, Signed(width), Signed(rowsAtOnce), mFormat.layout, mFormat.type,
                                    texels);
            else
                glTextureSubImage3D(mName, level, x, y, z, Signed(width), Signed(rowsAtOnce), 1, mFormat.layout,
                                    mFormat.type, texels);
        }
    }
}

void Texture::CopyFrom(const Texture& inSource, const Box& inBox)
{
    const Box corner = {.right = inBox.right - inBox.left, .bottom = inBox.bottom - inBox.top};
    if (mDesc.usage != Usage::kStaging || inSource.mDesc.format != mDesc.format || !inSource.Contains(0, inBox) ||
        !Contains(0, corner))
        return;
    const uint32_t rowPitch = PrepareMapping(0).rowPitch;
    inSource.Read(inBox, mFormat.layout, mMapped, rowPitch / mFormat.bytesPerTexel);
    // OpenGL packs the stencil below the depth, Direct3D above it.
    if (mFormat.layout == GL_DEPTH_STENCIL) {
        for (size_t at = 0; at + sizeof(uint32_t) <= mMapped.size(); at += sizeof(uint32_t)) {
            uint32_t word = 0;
            std::memcpy(&word, mMapped.data() + at, sizeof word);
            word = std::rotr(word, 8);
            std::memcpy(mMapped.data() + at, &word, sizeof word);
        }
    }
}

void Texture::Read(const Box& inBox, GLenum inLayout, std::span<std::byte> outTexels, uint32_t inRowLength) const
{
    mName.MakeCurrent();
    glPixelStorei(GL_PACK_ROW_LENGTH, Signed(inRowLength));
    glGetTextureSubImage(mName, 0, Signed(inBox.left), Signed(inBox.top), 0, Signed(inBox.right - inBox.left),
                         Signed(inBox.bottom - inBox.top), 1, inLayout, mFormat.type,
                         static_cast<GLsizei>(std::min<size_t>(outTexels.size(), INT32_MAX)), outTexels.data());
}

void Texture::GenerateMips()
{
    if (!mDesc.generateMips)
        return;
    mName.MakeCurrent();
    glGenerateTextureMipmap(mName);
}

} // namespace d3d11
