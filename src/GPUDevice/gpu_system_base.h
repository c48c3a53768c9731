#pragma once

#include "GPUDevice/context/gpu_context.h"
#include "GPUDevice/device/gpu_device.h"
#include "GPUDevice/gpu_system_interface.h"
#include "GPUDevice/library/gpu_gen.h"

namespace NuvexaIF {

// The part of a system that no platform changes: it owns the device, the context and the shader library.
class gpu_system_base : public gpu_system_interface {
public:
    ~gpu_system_base() override;

    // Null outside Init ... Shutdown.
    gpu_device* GetDevice() const { return fDevice; }
    gpu_context* GetContext() const { return fContext; }

    void GetSize(uint32_t* width, uint32_t* height) const override;
    // Takes effect at the device's next ResizeBackbuffer.
    virtual void SetSize(uint32_t width, uint32_t height);
    virtual d3d11::HWND GetWindowHandle() const { return 0; }

    bool CreateShaderBinary(const char* name, const void* bytecode, uint32_t size, gpu_shader_kind kind,
                            const gpu_param_block& params, uint32_t word1, uint32_t word2) override;
    bool CreateShader(const char* name, const char* source, gpu_shader_kind kind, gpu_feature_level level) override;
    bool CreateMaterial(const char* name, const char* vertexShader, const char* pixelShader) override;
    gpu_shader* GetShader(const char* name) const override;
    gpu_feature_level GetFeatureLevelFromShaderVersion(uint32_t version) const override;

    // Releases whatever Init made, also after it failed.
    virtual void Shutdown();

protected:
    gpu_tag fName;
    gpu_ptr<gpu_device> fDevice;
    gpu_ptr<gpu_context> fContext;
    gpu_ptr<gpu_gen> fGen;

private:
    void ReleaseParts();

    uint32_t fWidth = 0;
    uint32_t fHeight = 0;
};

} // namespace NuvexaIF
