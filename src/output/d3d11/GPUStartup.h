#pragma once

#include "GPUDevice/gpu_system.h"
#include "platform/window/Window.h"

namespace NuvexaIF {

// A started system with the engine's shaders, drawing into the window or, for window 0, off screen. Null on failure.
gpu_ptr<gpu_system> StartGPUSystem(platform::WindowId inWindow, platform::WindowSize inSize);

// The overlay font, as a default resource of the device: from the host's shader folder, or else the built-in one.
gpu_texture* LoadDefaultFont(gpu_device& ioDevice);

} // namespace NuvexaIF
