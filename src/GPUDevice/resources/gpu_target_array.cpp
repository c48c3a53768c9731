/*
 * Guards access to the colour slots of a target array and keeps the array's size in step with slot
 * 0. A bad index logs an error, after which a read gives null and a write changes nothing.
 */
#include "GPUDevice/resources/gpu_target_array.h"

namespace NuvexaIF {
namespace {

bool CheckColorIndex(uint32_t index)
{
    if (index < gpu_target_array::kMaxColors)
        return true;
    GPU_ERROR("invalid target index %d, max: %d\n", index, gpu_target_array::kMaxColors - 1);
    return false;
}

} // namespace

gpu_texture* gpu_target_array::Color(uint32_t index) const
{
    return CheckColorIndex(index) ? fColors[index].Get() : nullptr;
}

void gpu_target_array::SetColor(uint32_t index, gpu_texture* texture)
{
    if (!CheckColorIndex(index))
        return;
    fColors[index] = texture;
    if (index == 0) {
        // With neither a colour texture in slot 0 nor a depth texture, the size becomes 0 by 0.
        const gpu_texture* const sized = texture ? texture : fDepth.Get();
        fWidth = sized ? sized->fWidth : 0;
        fHeight = sized ? sized->fHeight : 0;
        fChanged = true;
    }
}

} // namespace NuvexaIF
