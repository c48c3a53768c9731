#pragma once

#include "GPUDevice/gpu_system.h"

#include <gmock/gmock.h>

#include <functional>

namespace NuvexaIF {

// Packed colours have red in the low byte.
inline constexpr uint32_t kOpaqueBlack = 0xFF000000, kOpaqueWhite = 0xFFFFFFFF;
inline constexpr uint32_t kOpaqueRed = 0xFF0000FF, kOpaqueGreen = 0xFF00FF00, kOpaqueBlue = 0xFFFF0000;

// The shipped quad materials, and a few that show what the shipped ones do not use.
const std::string& TestContainer();

// What the layer traces, up to the level, while the function runs.
std::string CaptureLog(const std::function<void()>& run, int level = 6);

// A started system with helpers that draw in pixels from the top left.
class TestSystem {
public:
    static constexpr gpu_options kOffscreen = {.fNoSwapChain = true};

    explicit TestSystem(const gpu_options& options = kOffscreen, const std::string& container = TestContainer(),
                        d3d11::HWND window = 0);

    // Begins a frame on a new RGBA target with depth and stencil, cleared to opaque black.
    gpu_target_array* BeginFrame(uint32_t width, uint32_t height);
    gpu_program* Program(const gpu_tag& material) const { return device->GetMaterial(material)->fProgram; }
    // Clockwise, with texture coordinates from (0, 0) at the top left to (1, 1).
    int32_t DrawQuad(const gpu_tag& material, const gpu_rect& rect, uint32_t color = kOpaqueWhite, float depth = 0.5f);
    // The whole target, top row first.
    std::vector<uint32_t> Read();

    gpu_texture* MakeTexture(const gpu_tag& name, gpu_texture_type type, uint32_t width, uint32_t height,
                             uint32_t depth, uint32_t flags, const gpu_tag& sampler = "SamplerPointClamp");

    const gpu_ptr<gpu_system> system = gpu_new<gpu_system>();
    bool started = false;
    gpu_device* device = nullptr;
    gpu_context* context = nullptr;
};

class GPUTest : public testing::Test, protected TestSystem {
protected:
    void SetUp() override { ASSERT_TRUE(started); }
};

} // namespace NuvexaIF
