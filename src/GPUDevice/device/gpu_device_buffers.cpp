/*
 * Makes vertex, index and parameter buffers, with the declarations and arrays that tie them
 * together, and writes data into them. The typed creators look up the name and check their own
 * limits, then share CreateBuffer, which registers a buffer only once Direct3D has made it.
 * Appends follow fUsed and wrap to the start when the rest is too small, while updates write where
 * they are told. On CPU-writable buffers both end in WriteDynamicBuffer, where the choice between
 * discarding and not overwriting protects data the GPU may still be reading.
 */
#include "GPUDevice/device/gpu_device.h"

#include <cstring>

namespace NuvexaIF {
namespace {

// Indexed by gpu_buffer_kind.
constexpr uint32_t kBindFlagsDX[] = {d3d11::kBindVertexBuffer, d3d11::kBindIndexBuffer, d3d11::kBindConstantBuffer, 0};

bool CheckNotNull(const gpu_buffer* buffer)
{
    if (!buffer)
        GPU_ERROR("invalid update to NULL buf\n");
    return buffer != nullptr;
}

// The 64-bit sum cannot wrap for 32-bit arguments: offset 4294967295 with 2 bytes is refused,
// where a 32-bit sum would come to 1.
bool CheckRange(const gpu_buffer& buffer, uint64_t byteOffset, uint64_t byteCount)
{
    if (byteOffset + byteCount <= buffer.Size())
        return true;
    GPU_ERROR("updating past end of index buffer\n");
    return false;
}

// Adds in unsigned arithmetic, which also handles a negative base: index 5 with base -2 becomes 5
// + 4294967294, which wraps to 3. A 16-bit result keeps only its low 16 bits, so callers must keep
// the sum within the index type.
template <typename Index>
void Rebase(const void* indices, uint32_t count, int32_t baseVertex, std::vector<std::byte>& out)
{
    // Keeps the vector's capacity, so repeated calls with the same vector seldom allocate.
    out.resize(count * sizeof(Index));
    for (uint32_t i = 0; i < count; ++i) {
        const auto index =
            static_cast<Index>(static_cast<const Index*>(indices)[i] + static_cast<uint32_t>(baseVertex));
        std::memcpy(&out[i * sizeof index], &index, sizeof index);
    }
}

} // namespace

gpu_buffer_decl* gpu_device::CreateBufferDecl(const gpu_tag& name, const char* decl)
{
    if (auto* existing = FindExisting<gpu_buffer_decl>(name))
        return existing;
    gpu_assert(gpu_buffer_decl::GetElementCount(decl) <= fCaps.fMaxVertexInputs, "too many vertex inputs in decl\n");

    const auto made = Make<gpu_buffer_decl>(name, gpu_buffer_decl::GetSize(decl));
    made->fDecl = decl;
    if (const gpu_shader* const shader = GetShader(name + "VS")) {
        // The look-ups only check that the standard inputs fit the device; the layout does not depend on them.
        uint32_t position = 0, uv0 = 0, color = 0, normal = 0, tangent = 0;
        GetStandardSemanticSlots(&position, &uv0, &color, &normal, &tangent);
        made->fLayoutDX = fDeviceDX->CreateInputLayout(gpu_buffer_decl::GetElementsDX(decl), shader->fBytecode);
    }
    // Without the shader, or when the layout is refused, fLayoutDX is null; the declaration is
    // then dropped unregistered and its name stays free.
    return made->fLayoutDX ? Register(made) : nullptr;
}

gpu_buffer* gpu_device::CreateBuffer(const gpu_tag& name, gpu_buffer_kind kind, uint32_t elementSize, uint32_t count,
                                     uint32_t flags)
{
    // The product is taken in 64 bits, since 65536 elements of 65536 bytes would wrap to a size of
    // 0 in the 32-bit multiplication below.
    if (!CheckCreateFlags(flags) || uint64_t{elementSize} * count > UINT32_MAX)
        return nullptr;

    const auto buffer = Make<gpu_buffer>(name, elementSize * count);
    buffer->fFlags = flags;
    buffer->fKind = kind;
    buffer->fCount = count;
    buffer->fElementSize = elementSize;
    buffer->fBufferDX = fDeviceDX->CreateBuffer({buffer->Size(), GetUsageDX(flags), RowOf(kBindFlagsDX, kind)});
    return buffer->fBufferDX ? Register(buffer) : nullptr;
}

gpu_buffer* gpu_device::CreateVertexBuffer(const gpu_tag& name, gpu_buffer_decl* decl, uint32_t count, uint32_t flags)
{
    if (auto* existing = FindExisting<gpu_buffer>(name))
        return existing;
    if (!decl) {
        GPU_ERROR("decl invalid");
        return nullptr;
    }
    gpu_assert(decl->GetBufferSize(count) <= fCaps.fMaxVertexBufferSize, "too many indices\n");

    // One element is one whole vertex, so positions and counts in this buffer are in vertices.
    gpu_buffer* const buffer = CreateBuffer(name, gpu_buffer_kind::Vertex, decl->Size(), count, flags);
    if (buffer)
        buffer->fDecl = decl;
    return buffer;
}

gpu_buffer* gpu_device::CreateIndexBuffer(const gpu_tag& name, uint32_t indexSize, uint32_t count, uint32_t flags)
{
    if (auto* existing = FindExisting<gpu_buffer>(name))
        return existing;
    // SetLimits sets this flag at level 9.1 only, where indices must therefore be 16-bit.
    if (indexSize == sizeof(uint32_t) && fCaps.fNo4ByteIndices) {
        GPU_PRINT("4 byte indices unsupported on this config\n");
        return nullptr;
    }
    gpu_assert(indexSize * count <= fCaps.fMaxIndexBufferSize, "too many indices\n");
    return CreateBuffer(name, gpu_buffer_kind::Index, indexSize, count, flags);
}

gpu_buffer* gpu_device::CreateParamBuffer(const gpu_tag& name, uint32_t slots, uint32_t flags)
{
    if (auto* existing = FindExisting<gpu_buffer>(name))
        return existing;
    gpu_assert(slots * gpu_param_block::kRegisterBytes <= fCaps.fMaxParamBufferSize, "too many slots\n");
    gpu_assert(flags & kCreateWriteCPU, "param buffers must be created with CPU write\n");
    // One element is one register, which lets UpdateParams pass its register count straight to
    // UpdateBuffer.
    return CreateBuffer(name, gpu_buffer_kind::Param, gpu_param_block::kRegisterBytes, slots, flags);
}

gpu_vertex_array* gpu_device::CreateVertexArray(const gpu_tag& name, gpu_buffer* vertexBuffer, gpu_buffer* indexBuffer)
{
    if (auto* existing = FindExisting<gpu_vertex_array>(name))
        return existing;
    // The declaration comes from the vertex buffer, so one without it is refused. A null index
    // buffer is accepted and gives an array without indices.
    if (!vertexBuffer || !vertexBuffer->fDecl) {
        GPU_ERROR("cannot create a vertex array without a vb\n");
        return nullptr;
    }

    const auto array = Make<gpu_vertex_array>(name, gpu_vertex_array::kCharge);
    array->fDecl = vertexBuffer->fDecl;
    array->fVertexBuffer = vertexBuffer;
    array->fIndexBuffer = indexBuffer;
    return Register(array);
}

gpu_vertex_array* gpu_device::CreateDynamicVertexArray(const gpu_tag& name, uint32_t indexCount, uint32_t vertexCount,
                                                       const char* decl)
{
    // A failure here travels down the chain: a null layout makes CreateVertexBuffer answer null,
    // and null vertices make CreateVertexArray refuse.
    gpu_buffer_decl* const layout = CreateBufferDecl(name + "VD", decl);
    gpu_buffer* const vertices = CreateVertexBuffer(name + "VB", layout, vertexCount, kCreateWriteCPU);
    gpu_buffer* indices = nullptr;
    if (indexCount != 0) {
        // 65535 indices take 2 bytes each and 65536 take 4, which fails where fNo4ByteIndices is
        // set.
        const uint32_t indexSize = indexCount <= UINT16_MAX ? sizeof(uint16_t) : sizeof(uint32_t);
        indices = CreateIndexBuffer(name + "IB", indexSize, indexCount, kCreateWriteCPU);
        // Needs its own check, because CreateVertexArray would take null to mean an array without
        // indices.
        if (!indices)
            return nullptr;
    }
    return CreateVertexArray(name, vertices, indices);
}

// Discarding hands out fresh memory and loses the old contents of the whole buffer. Without it the
// contents stay, but the caller must not touch bytes that the GPU may still be reading.
bool gpu_device::WriteDynamicBuffer(gpu_buffer& buffer, uint32_t byteOffset, uint32_t byteCount, const void* data,
                                    bool discard)
{
    const auto mapped = fContextDX->Map(*buffer.fBufferDX, 0,
                                        discard ? d3d11::MapType::kWriteDiscard : d3d11::MapType::kWriteNoOverwrite);
    if (!mapped)
        return false;
    // An empty write skips memcpy, which requires valid pointers even for 0 bytes.
    if (byteCount != 0)
        std::memcpy(mapped->data + byteOffset, data, byteCount);
    fContextDX->Unmap(*buffer.fBufferDX, 0);
    return true;
}

bool gpu_device::AppendBufferData(gpu_buffer* buffer, const void* data, uint32_t bytes, uint32_t byteOffset)
{
    if (!CheckNotNull(buffer) || !CheckRange(*buffer, byteOffset, bytes))
        return false;
    // Before 11.1 a constant buffer can be mapped only by discarding it.
    const bool mustDiscard = buffer->fKind == gpu_buffer_kind::Param && fFeatureLevel != gpu_feature_level::Level11_1;
    // Offset 0 means a fresh start or a wrap, so the old contents can go. A later offset from
    // AppendBuffer lies past everything appended since then and overwrites none of it.
    return WriteDynamicBuffer(*buffer, byteOffset, bytes, data, byteOffset == 0 || mustDiscard);
}

bool gpu_device::AppendBuffer(gpu_buffer* buffer, const void* data, uint32_t count, uint32_t* first)
{
    if (!CheckNotNull(buffer))
        return false;
    gpu_assert(buffer->fFlags & kCreateWriteCPU, "can only append to dynamic buffer\n");
    // Such a count would not fit even after wrapping to the start.
    if (count > buffer->fCount) {
        GPU_ERROR("too many verts, could not append to buffer\n");
        return false;
    }

    // With fCount 100 and fUsed 90, 10 elements start at 90 and 11 start at 0. Subtracting avoids
    // the overflow that fUsed + count could have, and relies on fUsed staying at or below fCount.
    const uint32_t start = count <= buffer->fCount - buffer->fUsed ? buffer->fUsed : 0;
    if (!AppendBufferData(buffer, data, count * buffer->fElementSize, start * buffer->fElementSize)) {
        GPU_ERROR("could not append to buffer\n");
        return false;
    }
    // Changed only after the write succeeded, so a failed append leaves both the position and the
    // caller's value alone.
    buffer->fUsed = start + count;
    *first = start;
    return true;
}

bool gpu_device::AppendIndexBufferInternal(gpu_buffer* buffer, const void* indices, uint32_t count, uint32_t* first,
                                           int32_t baseVertex)
{
    if (!CheckNotNull(buffer))
        return false;
    gpu_assert(buffer->fFlags & kCreateWriteCPU, "can only append to dynamic ib\n");
    gpu_assert(count <= buffer->fCount, "too many indices\n");

    // A base of 0 passes the caller's indices on without a copy. An element size other than 4 is
    // handled as 16-bit.
    if (baseVertex != 0) {
        if (buffer->fElementSize == sizeof(uint32_t))
            Rebase<uint32_t>(indices, count, baseVertex, fRebasedIndices);
        else
            Rebase<uint16_t>(indices, count, baseVertex, fRebasedIndices);
        indices = fRebasedIndices.data();
    }
    return AppendBuffer(buffer, indices, count, first);
}

void gpu_device::UpdateBuffer(gpu_buffer* buffer, uint32_t first, uint32_t count, const void* data)
{
    if (!CheckNotNull(buffer))
        return;
    // Widened so that 1073741824 elements of 4 bytes count as 4294967296 bytes and are refused,
    // not as 0.
    const uint64_t elementSize = buffer->fElementSize;
    if (CheckRange(*buffer, first * elementSize, count * elementSize))
        UpdateBufferDX(buffer, first * buffer->fElementSize, count * buffer->fElementSize, data);
}

void gpu_device::UpdateBufferDX(gpu_buffer* buffer, uint32_t byteOffset, uint32_t byteCount, const void* data)
{
    if (!CheckRange(*buffer, byteOffset, byteCount))
        return;
    if (buffer->fFlags & kCreateWriteCPU) {
        // An update past offset 0 is mapped without overwrite protection, so the caller must know
        // that the GPU has finished with those bytes.
        if (!WriteDynamicBuffer(*buffer, byteOffset, byteCount, data, byteOffset == 0))
            GPU_INFO("could not update buffer\n");
        return;
    }
    // Direct3D 11.0 cannot update part of a constant buffer this way, and the call below passes a
    // box. For a buffer that box is in bytes, with the right edge excluded.
    gpu_assert(buffer->fKind != gpu_buffer_kind::Param, "Cannot use this for param buf in 11, maybe 11.1?\n");
    fContextDX->UpdateSubresource(*buffer->fBufferDX, 0, {.left = byteOffset, .right = byteOffset + byteCount}, data, 0,
                                  0);
}

bool gpu_device::UpdateParams(const gpu_param_block& params)
{
    if (params.NumRegisters() == 0)
        return true;
    // Only the block's first buffer is written. With none, UpdateBuffer logs the null and returns,
    // and the answer is false.
    gpu_buffer* const buffer = params.fBuffers.empty() ? nullptr : params.fBuffers.front().Get();
    UpdateBuffer(buffer, 0, params.NumRegisters(), params.fValues.data());
    return buffer != nullptr;
}

std::span<const gpu_device::semantic_slot> gpu_device::GetSemanticSlots(bool trailingUnderscore)
{
    // Slots are shared: tangent, normal and color have the same 5, 6 and 7 as uv4, uv5 and uv6.
    constexpr std::pair<const char*, uint32_t> kSlots[] = {
        {"position", 0}, {"uv0", 1}, {"uv1", 2},     {"uv2", 3},    {"uv3", 4},   {"uv4", 5},
        {"uv5", 6},      {"uv6", 7}, {"tangent", 5}, {"normal", 6}, {"color", 7},
    };
    const auto build = [&](const char* suffix) {
        std::vector<semantic_slot> slots;
        for (const auto& [name, slot] : kSlots)
            slots.emplace_back(std::string(name) + suffix, slot);
        return slots;
    };
    // Built once, on the first call, and static so that the returned spans stay valid afterwards.
    static const std::vector<semantic_slot> plain = build(""), underscored = build("_");
    return trailingUnderscore ? underscored : plain;
}

bool gpu_device::GetSemanticSlot(const gpu_tag& name, uint32_t* slot) const
{
    // An unknown name leaves the caller's slot unchanged.
    for (const auto& [semantic, semanticSlot] : GetSemanticSlots(false)) {
        if (semantic == name) {
            gpu_assert(semanticSlot < fCaps.fMaxVertexInputs, "semantic index too high\n");
            *slot = semanticSlot;
            return true;
        }
    }
    GPU_ERROR("unknown semantic name\n");
    return false;
}

bool gpu_device::GetStandardSemanticSlots(uint32_t* position, uint32_t* uv0, uint32_t* color, uint32_t* normal,
                                          uint32_t* tangent) const
{
    // Stops at the first name that fails, leaving the later outputs as they were.
    return GetSemanticSlot("position", position) && GetSemanticSlot("uv0", uv0) && GetSemanticSlot("color", color) &&
           GetSemanticSlot("normal", normal) && GetSemanticSlot("tangent", tangent);
}

} // namespace NuvexaIF
