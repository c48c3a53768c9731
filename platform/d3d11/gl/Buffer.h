/*
 * Wraps one OpenGL buffer object as a resource whose description and name stay fixed for life; the
 * constructor is private, so callers get a buffer from Create with its storage already allocated.
 */
#pragma once

#include "platform/d3d11/gl/Resource.h"

namespace d3d11 {

class Buffer final : public Resource {
public:
    // Applies just to buffers with the constant-buffer flag; 65536 bytes hold 4096 constants of
    // four floats.
    static constexpr uint32_t kMaxConstantBytes = 65536;

    static ComPtr<Buffer> Create(const SharedContext& inContext, const BufferDesc& inDesc);
    // Null unless the resource is a buffer that was made for that use.
    static ComPtr<Buffer> From(const ComPtr<ID3D11Resource>& inResource, BindFlag inUse);

    GLuint GetName() const { return mName; }
    uint32_t GetSize() const { return mDesc.byteWidth; }

    std::optional<MappedSubresource> Map(uint32_t inSubresource, MapType inType) override;
    void Unmap(uint32_t inSubresource) override;
    void Update(uint32_t inSubresource, const Box& inBox, const void* inData, uint32_t, uint32_t) override;

private:
    Buffer(const SharedContext& inContext, const BufferDesc& inDesc);

    const BufferDesc mDesc;
    const GLName mName;
};

} // namespace d3d11
