#pragma once

#include "GPUDevice/math/gpu_mat4.h"
#include "GPUDevice/resources/gpu_shader.h"

namespace NuvexaIF {

// The shaders that run together. One call of a setter serves whichever of them declare the parameter.
class gpu_program : public gpu_resource {
public:
    static constexpr auto kType = gpu_resource_type::Program;
    static constexpr uint32_t kCharge = 4096;

    void SetFloat(const gpu_tag& name, float v);
    void SetVec2(const gpu_tag& name, const gpu_vec2& v);
    void SetVec3(const gpu_tag& name, const gpu_vec4& v);
    void SetVec4(const gpu_tag& name, const gpu_vec4& v);
    void SetVec4Array(const gpu_tag& name, const float* v, uint32_t count);
    void SetMat2(const gpu_tag& name, const float m[4]);
    void SetMat3(const gpu_tag& name, const float m[9]);
    void SetMat4(const gpu_tag& name, const gpu_mat4& m);
    void SetMat4Array(const gpu_tag& name, const float* m, uint32_t count);
    void SetTexture(const gpu_tag& name, gpu_texture* texture);
    void ReleaseAllTextures();

    void SetDirty(bool dirty);
    bool IsDirty() const;

    // Calls visit(shader, stage) for the compute shader if there is one, else for the vertex and the pixel shader.
    template <typename Visit>
    void ForEachStage(Visit visit) const
    {
        if (fComputeShader) {
            visit(*fComputeShader, d3d11::ShaderStage::kCompute);
        } else {
            visit(*fVertexShader, d3d11::ShaderStage::kVertex);
            visit(*fPixelShader, d3d11::ShaderStage::kPixel);
        }
    }

    void Print() const override;

    gpu_param_block fParams; // the program's own, empty: its values live in the blocks of its shaders
    gpu_ptr<gpu_shader> fVertexShader;
    gpu_ptr<gpu_shader> fPixelShader;
    gpu_ptr<gpu_shader> fComputeShader;

private:
    void SetValue(const gpu_tag& name, const float* data, uint32_t registers);
    std::array<gpu_shader*, 3> AllShaders() const { return {fVertexShader, fPixelShader, fComputeShader}; }
};

} // namespace NuvexaIF
