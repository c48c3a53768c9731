#pragma once

#include "GPUDevice/gpu_system.h"
#include "output/Placement.h"

namespace NuvexaIF {

inline constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

// Each draws one quad under the context's pending state, and nothing when its material is missing.

// A rectangle around a layer's origin, with the texture's first row at the bottom. The material lets go of its
// textures afterwards, so that it keeps no frame alive.
void DrawLayerQuad(gpu_context& ioContext, gpu_material* ioMaterial, const gpu_mat4& inMatrix, SizeF inSize,
                   uint32_t inColor);

// The whole viewport, with the texture's first row at the top.
void DrawViewportQuad(gpu_context& ioContext, gpu_material* ioMaterial, gpu_texture* inTexture);

} // namespace NuvexaIF
