/*
 * Draws a single textured or flat rectangle by sending four corners to the context's draw helper,
 * with one shared routine behind both the layer and the viewport variant.
 */
#include "output/d3d11/GPUQuads.h"

namespace NuvexaIF {
namespace {

// The corners are (-x, -y) to (x, y), and texture coordinate v runs against y.
void DrawQuad(gpu_context& ioContext, gpu_material& ioMaterial, const gpu_mat4& inMatrix, const gpu_vec3& inCorner,
              uint32_t inColor)
{
    const auto [x, y, z] = inCorner;
    // A 200 x 100 layer arrives as x = 100 and y = 50, so its corners run from (-100, -50) to
    // (100, 50).
    const gpu_draw_vertex corners[] = {
        {-x, -y, z, 0, 1, inColor}, {-x, y, z, 0, 0, inColor}, {x, y, z, 1, 0, inColor}, {x, -y, z, 1, 1, inColor}};
    ioMaterial.fProgram->SetMat4("videoMatrix", inMatrix);
    ioContext.GetDraw().AddPolygon(corners, std::size(corners));
    ioContext.GetDraw().DrawTriangles(&ioMaterial, true);
    ioMaterial.fProgram->ReleaseAllTextures();
}

} // namespace

void DrawLayerQuad(gpu_context& ioContext, gpu_material* ioMaterial, const gpu_mat4& inMatrix, SizeF inSize,
                   uint32_t inColor)
{
    constexpr float kInFrontOfCamera = -1;
    if (ioMaterial)
        DrawQuad(ioContext, *ioMaterial, inMatrix,
                 {static_cast<float>(inSize.width / 2), static_cast<float>(inSize.height / 2), kInFrontOfCamera},
                 inColor);
}

void DrawViewportQuad(gpu_context& ioContext, gpu_material* ioMaterial, gpu_texture* inTexture)
{
    if (!ioMaterial)
        return;
    ioMaterial->fProgram->SetTexture("videoTexture", inTexture);
    // Under the identity matrix the corners are already clip coordinates, so -1 to 1 on both axes
    // covers the whole viewport.
    DrawQuad(ioContext, *ioMaterial, gpu_mat4::Identity(), {1, 1, 1}, kOpaqueWhite);
}

} // namespace NuvexaIF
