/*
 * Draws, clears and reads back pixels. Each operation first commits the pending state it depends
 * on: Draw commits everything, while Clear and ReadTarget need just the targets and the camera.
 * After that they work on fApplied, where a target array takes precedence over the backbuffer for
 * size and readback. Draw copies its geometry into the device's shared dynamic buffers, and
 * ReadTarget goes through a readback texture that the CPU can map.
 */
#include "GPUDevice/context/gpu_context.h"
#include "GPUDevice/device/gpu_device.h"

#include <cstdlib>
#include <cstring>

namespace NuvexaIF {
namespace {

// Only points, lines and triangles have a row. Quads and polygons have to be turned into triangles
// before they get here.
struct geom_row {
    uint32_t fVertices;
    d3d11::Topology fTopologyDX;
};

// Indexed by gpu_geom_type.
constexpr geom_row kGeomTypes[] = {
    {1, d3d11::Topology::kPointList},
    {2, d3d11::Topology::kLineList},
    {3, d3d11::Topology::kTriangleList},
};

std::array<float, 4> ColorDX(const gpu_vec4& color)
{
    return {color.x, color.y, color.z, color.w};
}

struct readback_source {
    d3d11::ID3D11Resource* fResourceDX = nullptr;
    gpu_texture_format* fFormat = nullptr;
};

// Empty when nothing with colour is applied.
readback_source GetReadbackSource(const gpu_context_state& state)
{
    // A target array without a first colour falls through to the backbuffer, if one is applied.
    if (const gpu_texture* const color = state.fTarget ? state.fTarget->Color(0) : nullptr)
        return {color->GetResourceDX().get(), color->fFormat};
    if (state.fBackbuffer)
        return {state.fBackbuffer->fBufferDX.get(), state.fBackbuffer->fFormat};
    return {};
}

} // namespace

// Reads the applied state, not the pending one, so a newly set target counts only after
// CommitTargets. With neither applied, both sizes are 0.
void gpu_context::GetTargetSize(uint32_t* width, uint32_t* height) const
{
    *width = *height = 0;
    if (const gpu_target_array* const target = fApplied.fTarget) {
        *width = target->fWidth;
        *height = target->fHeight;
    } else if (const gpu_backbuffer* const backbuffer = fApplied.fBackbuffer) {
        *width = backbuffer->fWidth;
        *height = backbuffer->fHeight;
    } else {
        gpu_assert(false, "Call this with a valid target or backbuffer\n");
    }
}

void gpu_context::Clear(uint32_t mask)
{
    CommitTargets();
    CommitCamera();

    if (const gpu_backbuffer* const backbuffer = fApplied.fBackbuffer; backbuffer && (mask & kClearColor))
        fContextDX->ClearRenderTargetView(*backbuffer->fTargetViewDX, ColorDX(backbuffer->fClearColor));

    const gpu_target_array* const target = fApplied.fTarget;
    if (!target)
        return;
    // The first colour decides for all: without it no colour is cleared. Other empty slots are
    // just skipped, and each colour has its own clear value.
    if ((mask & kClearColor) && target->Color(0)) {
        for (uint32_t i = 0; i < target->fNumColors; ++i) {
            if (const gpu_texture* const color = target->Color(i); color && color->fTargetViewDX)
                fContextDX->ClearRenderTargetView(*color->fTargetViewDX, ColorDX(target->fClearColors[i]));
        }
    }
    if (const gpu_texture* const depth = target->fDepth; depth && depth->fDepthViewDX) {
        // A part that is not to be cleared is passed as an empty optional. A mask with just
        // kClearDepth gives a depth value and no stencil value, and a format without stencil never
        // gets one.
        const bool clearsStencil = (mask & kClearStencil) && depth->fFormat->Has(kFormatStencil);
        fContextDX->ClearDepthStencilView(*depth->fDepthViewDX,
                                          mask & kClearDepth ? std::optional(target->fClearDepth) : std::nullopt,
                                          clearsStencil ? std::optional<uint8_t>(target->fClearStencil) : std::nullopt);
    }
}

uint32_t gpu_context::VerticesPerPrimitive(gpu_geom_type type)
{
    // The comparison keeps the table index in range and depends on the enum listing the three
    // drawable types first. The 0 for other types is what callers test before they divide.
    return type <= gpu_geom_type::Triangles ? RowOf(kGeomTypes, type).fVertices : 0;
}

void gpu_context::SetGeomTypeDX(gpu_geom_type type)
{
    if (VerticesPerPrimitive(type) != 0)
        fContextDX->IASetPrimitiveTopology(RowOf(kGeomTypes, type).fTopologyDX);
    else
        GPU_ERROR("unsupported primitive type\n");
}

int32_t gpu_context::Draw(gpu_geom_type type, const std::vector<gpu_draw_vertex>& vertices,
                          const std::vector<uint16_t>* indices)
{
    const uint32_t perPrimitive = VerticesPerPrimitive(type);
    if (perPrimitive == 0) {
        GPU_ERROR("unknown geom type\n");
        return 0;
    }
    const auto vertexCount = static_cast<uint32_t>(vertices.size());
    // With indices it is their number that makes primitives: a quad of 4 vertices and 6 indices
    // counts as 6 / 3 = 2 triangles.
    const auto count = indices ? static_cast<uint32_t>(indices->size()) : vertexCount;
    const auto primitives = static_cast<int32_t>(count / perPrimitive);
    if (count % perPrimitive != 0)
        return primitives;

    gpu_vertex_array* const array = fDevice->GetDynamicDraw();
    if (!array || !Top().fMaterial)
        return 0;
    SetVertexArray(array);
    Commit();

    uint32_t firstVertex = 0, firstIndex = 0;
    if (!fDevice->AppendBuffer(array->fVertexBuffer, vertices.data(), vertexCount, &firstVertex))
        return 0;
    // DrawIndexed is given no base vertex, so the position of the appended vertices has to be
    // passed along with the indices.
    if (indices && !fDevice->AppendIndexBufferInternal(array->fIndexBuffer, indices->data(), count, &firstIndex,
                                                       static_cast<int32_t>(firstVertex)))
        return 0;

    SetGeomTypeDX(type);
    if (indices)
        fContextDX->DrawIndexed(count, firstIndex);
    else
        fContextDX->Draw(count, firstVertex);

    // Reached only when a draw call was issued. Vertices are counted as supplied, not once per
    // index.
    ++fStats.fDraws;
    fStats.fVertices += vertexCount;
    fStats.fPrimitives += primitives;
    return primitives;
}

bool gpu_context::ReadTarget(const gpu_rect& rect, gpu_mip_data* dst)
{
    CommitTargets();
    CommitCamera();
    const readback_source source = GetReadbackSource(fApplied);
    if (!source.fResourceDX)
        return false;

    uint32_t targetWidth = 0, targetHeight = 0;
    GetTargetSize(&targetWidth, &targetHeight);
    // A negative side turns into a large one, which fails the test as well.
    const d3d11::Box box = {.left = static_cast<uint32_t>(rect.left),
                            .top = static_cast<uint32_t>(rect.top),
                            .right = static_cast<uint32_t>(rect.right),
                            .bottom = static_cast<uint32_t>(rect.bottom)};
    // Right and bottom are exclusive, so an empty rectangle fails as well.
    if (box.left >= box.right || box.right > targetWidth || box.top >= box.bottom || box.bottom > targetHeight) {
        GPU_ERROR("invalid subrect for readback\n");
        return false;
    }

    const uint32_t rows = box.bottom - box.top;
    const gpu_texture* const staging = fDevice->GetReadbackTexture(box.right - box.left, rows, source.fFormat);
    if (!staging) {
        GPU_ERROR("could not create readback texture rsrc\n");
        return false;
    }
    const size_t rowBytes = source.fFormat->GetSize(box.right - box.left, 1, false);
    // The pitch carries a sign: 0xFFFFFF00 becomes -256, a pitch of 256 bytes. Taking the absolute
    // value in 64 bits also works for the lowest 32-bit number.
    const int64_t signedPitch = static_cast<int32_t>(dst->fRowBytes);
    const auto pitch = static_cast<size_t>(std::abs(signedPitch));
    // A row longer than the pitch would run into the next one.
    if (rowBytes > pitch)
        return false;

    d3d11::ID3D11Resource& stagingDX = *staging->GetResourceDX();
    fContextDX->CopySubresourceRegion(stagingDX, *source.fResourceDX, box);
    const auto mapped = fContextDX->Map(stagingDX, 0, d3d11::MapType::kRead);
    if (!mapped) {
        GPU_INFO("could not update texture\n");
        return false;
    }
    // The destination is written despite its const pointer, so it must be writable and hold rows *
    // pitch bytes, starting at the lowest address for either sign.
    auto* const pixels = static_cast<std::byte*>(const_cast<void*>(dst->fData));
    // A positive pitch stores the image bottom up: of 3 rows, row 0 goes to place 2. A negative
    // one keeps the order. Rows are copied singly because the mapped pitch can be larger than
    // rowBytes.
    for (size_t y = 0; y < rows; ++y)
        std::memcpy(pixels + (signedPitch > 0 ? rows - 1 - y : y) * pitch, mapped->data + y * mapped->rowPitch,
                    rowBytes);
    fContextDX->Unmap(stagingDX, 0);
    return true;
}

} // namespace NuvexaIF
