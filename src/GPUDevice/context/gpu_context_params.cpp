/*
 * Carries parameters from the camera to the shaders. WriteSharedParams stores the camera's
 * matrices in the program of the "Shared" material, and BindProgramParams later copies the
 * matching values into each stage of the program being bound. BindParamsDX then updates the block
 * and sets its buffers, samplers and views. A camera therefore has to be written before the
 * program that uses it is bound.
 */
#include "GPUDevice/context/gpu_context.h"
#include "GPUDevice/device/gpu_device.h"

namespace NuvexaIF {
namespace {

// A triangle wave that climbs from 0 to 1 in 30 frames and falls back in the next 30.
float DebugCycle(int64_t frame)
{
    constexpr int64_t kRise = 30;
    // Frame 45 gives phase 45, which is past the peak, so the result is (60 - 45) / 30 = 0.5;
    // frame 60 starts again at 0.
    const int64_t phase = frame % (2 * kRise);
    return static_cast<float>(phase > kRise ? 2 * kRise - phase : phase) / kRise;
}

} // namespace

gpu_program* gpu_context::GetSharedProgram() const
{
    static const gpu_tag kShared = "Shared";
    const gpu_material* const material = fDevice->GetMaterial(kShared);
    return material ? material->fProgram.Get() : nullptr;
}

void gpu_context::WriteSharedParams(gpu_camera& camera)
{
    static const std::pair<gpu_tag, gpu_mat4 gpu_camera::*> kMatrices[] = {
        {"worldToViewTfm", &gpu_camera::fWorldToView},   {"viewToClipTfm", &gpu_camera::fViewToClip},
        {"worldToClipTfm", &gpu_camera::fWorldToClip},   {"clipToViewTfm", &gpu_camera::fClipToView},
        {"clipToWorldTfm", &gpu_camera::fClipToWorld},   {"viewToWorldTfm", &gpu_camera::fViewToWorld},
        {"modelToWorldTfm", &gpu_camera::fModelToWorld}, {"modelToClipTfm", &gpu_camera::fModelToClip},
    };

    gpu_program* const shared = GetSharedProgram();
    // Returning before fChanged is cleared keeps the camera marked, so CommitCamera tries again on
    // the next commit until the shared program exists.
    if (!shared)
        return;
    camera.fChanged = false;
    for (const auto& [name, matrix] : kMatrices)
        shared->SetMat4(name, camera.*matrix);
    // Holds the reciprocals of the size, so the camera's width and height must not be zero.
    shared->SetVec2("pixelDims", {1 / camera.fWidth, 1 / camera.fHeight});
    shared->SetFloat("debugCycles", DebugCycle(fFrameCounter));
}

void gpu_context::ApplySharedParams(gpu_param_block& params)
{
    if (const gpu_program* const shared = GetSharedProgram())
        params.CopyMatching(shared->fVertexShader->fParams);
}

void gpu_context::ApplySharedParamsToProgram(gpu_program* program)
{
    program->ForEachStage([this](gpu_shader& shader, auto) { ApplySharedParams(shader.fParams); });
}

void gpu_context::BindProgramParams(gpu_program* program, bool bind)
{
    // The shared values have to be in the blocks before BindParamsDX updates them, and the dirty
    // mark is cleared only after every stage has been handled.
    if (bind)
        ApplySharedParamsToProgram(program);
    program->ForEachStage(
        [&](const gpu_shader& shader, d3d11::ShaderStage stage) { BindParamsDX(shader.fParams, stage, bind); });
    if (bind)
        program->SetDirty(false);
}

void gpu_context::BindParamsDX(const gpu_param_block& params, d3d11::ShaderStage stage, bool bind)
{
    std::array<d3d11::ComPtr<d3d11::ID3D11Resource>, d3d11::kConstantBufferSlots> buffers;
    std::array<d3d11::ComPtr<d3d11::ID3D11SamplerState>, d3d11::kTextureSlots> samplers;
    std::array<d3d11::ComPtr<d3d11::ID3D11ShaderResourceView>, d3d11::kTextureSlots> views;
    // When unbinding, the arrays stay null, and the calls below then empty the same number of
    // slots that binding filled. Parameters without a buffer or texture leave null in their slot
    // in the same way.
    if (bind) {
        fDevice->UpdateParams(params);
        for (const gpu_param_entry& entry : params.BufferEntries()) {
            if (const gpu_buffer* const buffer = params.fBuffers[entry.fOffset])
                buffers[entry.fOffset] = buffer->fBufferDX;
        }
        for (const gpu_param_entry& entry : params.TextureEntries()) {
            if (const gpu_texture* const texture = params.fTextures[entry.fOffset]) {
                samplers[entry.fRegister] = texture->fSamplerState->fStateDX;
                views[entry.fOffset] = texture->fShaderViewDX;
            }
        }
    }
    fContextDX->SetConstantBuffers(stage, std::span(buffers).first(params.NumBufferSlots()));
    fContextDX->SetSamplers(stage, std::span(samplers).first(params.NumTextureSlots()));
    fContextDX->SetShaderResources(stage, std::span(views).first(params.NumTextureSlots()));
}

} // namespace NuvexaIF
