#pragma once

#include "output/d3d11/GPUClipStack.h"
#include "platform/window/Window.h"

namespace NuvexaIF {

// Everything that the Direct3D 11 device has between its set-up and its release.
class GPUPipeline {
    // First, so that it goes last.
    const gpu_ptr<gpu_system> mSystem;

public:
    // Null on failure, with nothing left behind.
    static std::unique_ptr<GPUPipeline> Create(platform::WindowId inWindow, platform::WindowSize inSize);
    ~GPUPipeline();

    // Makes the targets anew unless they have that size. False when they cannot be had.
    bool SizeTargets(uint32_t inWidth, uint32_t inHeight);
    // Points the camera's viewport at a rectangle of the targets.
    void SetView(const tovikcore::Rect& inView);
    // Draws a target's colour over the whole pending target, under the pending blend and clips.
    void DrawTexturedQuad(const gpu_target_array& inSource);

    gpu_mat4 GetVideoMatrix() const { return gpu_mat4::Multiply(modelStack.back(), projection); }

    gpu_device& device;
    gpu_context& context;
    gpu_camera camera;
    gpu_ptr<gpu_backbuffer> backbuffer;    // null off screen
    gpu_ptr<gpu_target_array> mainTarget;  // the picture, with the clips in its stencil buffer
    gpu_ptr<gpu_target_array> layerTarget; // one layer on its way there
    GPUClipStack clips;
    const gpu_ptr<gpu_blend_state> premultipliedBlend;
    const gpu_ptr<gpu_blend_state> straightBlend;
    gpu_texture* const font;

    std::vector<gpu_mat4> modelStack = {gpu_mat4::Identity()};
    gpu_mat4 projection = gpu_mat4::Identity();

private:
    explicit GPUPipeline(const gpu_ptr<gpu_system>& inSystem);

    bool CreateMainTargets(uint32_t inWidth, uint32_t inHeight);
};

} // namespace NuvexaIF
