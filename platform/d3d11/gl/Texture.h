#pragma once

#include "platform/d3d11/gl/Formats.h"
#include "platform/d3d11/gl/Resource.h"

#include <vector>

namespace d3d11 {

// Row 0 is the top row, in memory and in OpenGL alike, so nothing is ever flipped.
class Texture final : public Resource {
public:
    static ComPtr<Texture> Create(const SharedContext& inContext, const TextureDesc& inDesc, uint32_t inMaxSide);
    // Null unless the resource is a texture that was made for that use.
    static ComPtr<Texture> From(const ComPtr<ID3D11Resource>& inResource, BindFlag inUse);

    GLuint GetName() const { return mName; }
    const TextureDesc& GetDesc() const { return mDesc; }
    const FormatInfo& GetFormat() const { return mFormat; }

    std::optional<MappedSubresource> Map(uint32_t inSubresource, MapType inType) override;
    void Unmap(uint32_t inSubresource) override;
    void Update(uint32_t inSubresource, const Box& inBox, const void* inData, uint32_t inRowPitch,
                uint32_t inDepthPitch) override;

    // For a staging texture: takes the box of the source's first level into the top left corner.
    void CopyFrom(const Texture& inSource, const Box& inBox);
    // Reads a box of level 0 in the given component order.
    void Read(const Box& inBox, GLenum inLayout, std::span<std::byte> outTexels, uint32_t inRowLength) const;
    void GenerateMips();

private:
    Texture(const SharedContext& inContext, const TextureDesc& inDesc, const FormatInfo& inFormat);

    void AllocateStorage();
    bool HasSubresource(uint32_t inSubresource) const;
    Box GetExtent(uint32_t inSubresource) const;
    bool Contains(uint32_t inSubresource, const Box& inBox) const;
    // Sizes mMapped for the subresource.
    MappedSubresource PrepareMapping(uint32_t inSubresource);

    const TextureDesc mDesc; // with the real number of levels
    const FormatInfo& mFormat;
    const GLName mName;
    std::vector<std::byte> mMapped; // all there is of a staging texture; for a dynamic one, the level being written
};

} // namespace d3d11
