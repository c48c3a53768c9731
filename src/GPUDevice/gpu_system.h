#pragma once

#include "GPUDevice/gpu_system_base.h"

namespace NuvexaIF {

// What a client of the GPU layer holds: a Direct3D 11 device with its context and shaders, for one window or none.
// SetWindow, Init, any number of frames, Shutdown; all on one thread at a time.
class gpu_system : public gpu_system_base {
public:
    bool SetWindow(const gpu_tag& name, d3d11::HWND window, uint32_t width, uint32_t height);
    // After a failure, what was made stays attached until Shutdown.
    bool Init(const GenOptions& gen, const gpu_device::Options& options);

    // Direct3D needs neither.
    void PlatformHook() override {}
    void MakeCurrent(bool) override {}

    void Present() override { fDevice->Present(); }
    d3d11::HWND GetWindowHandle() const override { return fWindow; }

private:
    d3d11::HWND fWindow = 0;
};

} // namespace NuvexaIF
