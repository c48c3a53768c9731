#pragma once

#include "GPUDevice/math/gpu_vec.h"
#include "GPUDevice/resources/gpu_texture.h"

namespace NuvexaIF {

// The colour and depth textures that a draw writes, and the values they are cleared to.
class gpu_target_array : public gpu_resource {
public:
    static constexpr auto kType = gpu_resource_type::TargetArray;
    static constexpr uint32_t kCharge = 4096;
    static constexpr uint32_t kMaxColors = d3d11::kRenderTargetSlots;

    gpu_texture* Color(uint32_t index) const;
    // Slot 0, or the depth texture while it is empty, gives the array its size.
    void SetColor(uint32_t index, gpu_texture* texture);

    gpu_ptr<gpu_texture> fDepth;
    uint32_t fWidth = 0;
    uint32_t fHeight = 0;
    uint32_t fNumColors = 0; // how many colour slots are bound and cleared
    std::array<gpu_vec4, kMaxColors> fClearColors;
    float fClearDepth = 1;
    uint32_t fClearStencil = 0;
    bool fChanged = true;

private:
    std::array<gpu_ptr<gpu_texture>, kMaxColors> fColors;
};

} // namespace NuvexaIF
