/*
 * Implements buffers on OpenGL buffer objects that are addressed by name rather than through a
 * binding point. Create checks the description and allocates the storage, after which Map and
 * Unmap or Update move the data, each making the context current before it calls OpenGL. Requests
 * that do not fit are answered with null or nothing, or are dropped.
 */
#include "platform/d3d11/gl/Buffer.h"

namespace d3d11 {
namespace {

// Indexed by Usage.
constexpr GLenum kUsages[] = {GL_STATIC_DRAW, GL_STREAM_DRAW, GL_STREAM_READ};
// Indexed by MapType.
constexpr GLbitfield kMapAccess[] = {GL_MAP_READ_BIT, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT,
                                     GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT};

} // namespace

Buffer::Buffer(const SharedContext& inContext, const BufferDesc& inDesc)
    : mDesc(inDesc), mName(GLName::Create<glCreateBuffers, glDeleteBuffers>(inContext))
{}

ComPtr<Buffer> Buffer::Create(const SharedContext& inContext, const BufferDesc& inDesc)
{
    if (inDesc.byteWidth == 0 || ((inDesc.bindFlags & kBindConstantBuffer) && inDesc.byteWidth > kMaxConstantBytes))
        return nullptr;
    const ComPtr<Buffer> buffer(new Buffer(inContext, inDesc));
    const auto allocate = [&] {
        // Null data reserves the storage and leaves its contents undefined until the first write.
        glNamedBufferData(buffer->mName, inDesc.byteWidth, nullptr, At(kUsages, inDesc.usage));
    };
    return DriverAccepts(allocate) ? buffer : nullptr;
}

ComPtr<Buffer> Buffer::From(const ComPtr<ID3D11Resource>& inResource, BindFlag inUse)
{
    const auto buffer = std::dynamic_pointer_cast<Buffer>(inResource);
    return buffer && (buffer->mDesc.bindFlags & inUse) ? buffer : nullptr;
}

std::optional<MappedSubresource> Buffer::Map(uint32_t inSubresource, MapType inType)
{
    if (inSubresource != 0 || !CanMap(mDesc.usage, inType))
        return std::nullopt;
    mName.MakeCurrent();
    auto* const data =
        static_cast<std::byte*>(glMapNamedBufferRange(mName, 0, mDesc.byteWidth, At(kMapAccess, inType)));
    // A buffer has no rows or slices, so both pitches are its whole width.
    return data ? std::optional(MappedSubresource{data, mDesc.byteWidth, mDesc.byteWidth}) : std::nullopt;
}

void Buffer::Unmap(uint32_t)
{
    mName.MakeCurrent();
    glUnmapNamedBuffer(mName);
}

void Buffer::Update(uint32_t inSubresource, const Box& inBox, const void* inData, uint32_t, uint32_t)
{
    if (inSubresource != 0 || inBox.left >= inBox.right || inBox.right > mDesc.byteWidth)
        return;
    mName.MakeCurrent();
    // The box is a byte range here: left 16 and right 48 write 32 bytes from offset 16.
    glNamedBufferSubData(mName, inBox.left, inBox.right - inBox.left, inData);
}

} // namespace d3d11
