#pragma once

#include "GPUDevice/gpu_system.h"
#include "output/NXDevice.h"

namespace NuvexaIF {

// Nested clips as the bits of a stencil buffer: a draw passes where the bits of all open levels are set.
class GPUClipStack {
public:
    // Makes the stencil states, as default resources of the device.
    GPUClipStack(gpu_device& ioDevice, gpu_context& ioContext);

    // The pending target must be the one with the stencil buffer. Both leave the depth state that applies the clips.
    void Push(const gpu_mat4& inMatrix, SizeF inSize);
    void Pop();

private:
    struct Level {
        gpu_depth_state* set;   // writes the level's bit wherever something is drawn
        gpu_depth_state* mask;  // tests it and all below it
        gpu_depth_state* clear; // erases it
    };

    void ApplyMask();

    gpu_device& mDevice;
    gpu_context& mContext;
    std::array<Level, NXDevice::kMaxClipDepth> mLevels;
    size_t mDepth = 0; // also counts the clips that have no level
};

} // namespace NuvexaIF
