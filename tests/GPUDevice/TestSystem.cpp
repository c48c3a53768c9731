/*
 * Builds the shader container that the device tests share and implements the helpers they draw
 * with. TestContainer compiles the library below together with the shipped shader files once, and
 * the TestSystem constructor hands the bytes to Init. A test then calls BeginFrame, which creates
 * and binds a target, before DrawQuad and Read, since both ask the context for the size of the
 * current target.
 */
#include "tests/GPUDevice/TestSystem.h"

#include "libs/core/Trace.h"
#include "tests/support/Folders.h"
#include "tools/shaders/ContainerWriter.h"

namespace NuvexaIF {
namespace {

// QuadVS and DrawVertex come from the included files. CubePS fixes x at 1 and so stays on the +X
// face, where uv (0, 0) gives direction (1, 1, 1) and (1, 1) gives (1, -1, -1). PackingPS mixes
// types of different sizes to exercise their placement, and divides by 255 so that small whole
// numbers come back as bytes: a = 1, b.y = 2, c.z = 3 reads as red 6. Its matrix terms pick
// elements off the diagonal, so a transposed matrix shows.
constexpr const char* kLibrary = R"([Include] name=Layer.glsl
[Include] name=Quads.glsl

[Fragment] name=Out
[Param]
out vec4 target0;

[Source] name=TintPS
[Ref] name=Out
[Param]
uniform vec4 tint;
[Code]
    outputs.target0 = tint;

[Source] name=VolumePS
[Ref] name=Out
[Param]
uniform sampler3D volume;
uniform float slice;
in vec2 uv0;
[Code]
    outputs.target0 = texture(volume, vec3(inputs.uv0, slice));

[Source] name=CubePS
[Ref] name=Out
[Param]
uniform samplerCube cube;
in vec2 uv0;
[Code]
    outputs.target0 = texture(cube, vec3(1.0, 1.0 - 2.0 * inputs.uv0.yx));

[Source] name=PackingPS
[Ref] name=Out
[Param]
uniform float a;
uniform vec2 b;
uniform vec3 c;
uniform int d;
uniform mat2 e;
uniform bool f;
uniform mat3 g;
uniform vec4 h[2];
[Code]
    outputs.target0 = vec4(a + b.y + c.z, float(d) + (vec2(1, 0) * e).y, (vec3(0, 0, 1) * g).x, f ? h[1].w : 0.0) / 255.0;

[Source] name=WorldVS
[Ref] name=DrawVertex
[Param]
uniform vec4 spacer;
uniform mat4 worldToClipTfm;
[Code]
    outputs.positiont = vec4(inputs.position, 1.0) * worldToClipTfm;

[Source] name=FramePS
[Ref] name=Out
[Param]
uniform vec4 debugCycles;
uniform vec4 pixelDims;
[Code]
    outputs.target0 = vec4(pixelDims.xy, debugCycles.x, 1.0);

[Material] name=Tint vs=QuadVS ps=TintPS
[Material] name=Volume vs=QuadVS ps=VolumePS
[Material] name=Cube vs=QuadVS ps=CubePS
[Material] name=Packing vs=QuadVS ps=PackingPS
[Material] name=World vs=WorldVS ps=FramePS
)";

} // namespace

const std::string& TestContainer()
{
    // Built on first use and kept until the program ends, so the returned reference stays valid. A
    // failed expectation in here is charged to whichever test asks first.
    static const std::string container = [] {
        const auto library = gpu_new<gpu_gen>();
        library->SetPlatform(shadertool::kSourceVersion);
        const auto path = nuvexatest::SourceFolder() / "src/GPUDevice/shaders/";
        EXPECT_TRUE(library->CreateShadersInternal(path.c_str(), kLibrary, gpu_gen_pass::Shaders));
        shadertool::ContainerWriter writer;
        writer.AddLibrary(*library);
        return writer.GetBytes();
    }();
    return container;
}

std::string CaptureLog(const std::function<void()>& run, int level)
{
    // GoogleTest allows one stderr capture at a time, so calls must not be nested, and run has to
    // return normally for the capture to end.
    tovikcore::SetTraceLevels("GPUDevice=" + std::to_string(level));
    testing::internal::CaptureStderr();
    run();
    tovikcore::SetTraceLevels("");
    return testing::internal::GetCapturedStderr();
}

TestSystem::TestSystem(const gpu_options& options, const std::string& container, d3d11::HWND window)
{
    system->SetWindow("Test", window, 32, 16);
    // A constructor cannot report failure, so the result is kept in started; check it before using
    // device or context, as GPUTest does in SetUp.
    started = system->Init({.fShaderBinaryData = container.data(), .fShaderBinaryDataSize = uint32_t(container.size())},
                           options);
    device = system->GetDevice();
    context = system->GetContext();
}

gpu_target_array* TestSystem::BeginFrame(uint32_t width, uint32_t height)
{
    // The name depends on the size alone, so two targets of equal size share it.
    const std::string name = "Target" + std::to_string(width) + "x" + std::to_string(height);
    gpu_target_array* const target = device->CreateTarget(name, width, height, device->GetTextureFormat(gFmtRGBA8u),
                                                          device->GetTextureFormat(gFmtD24S8u));
    // Set ahead of Clear, which has to find the colour in the bound target.
    target->fClearColors[0] = {0, 0, 0, 1};
    context->BeginFrame();
    context->SetTarget(target);
    context->Clear(kClearAll);
    return target;
}

int32_t TestSystem::DrawQuad(const gpu_tag& material, const gpu_rect& rect, uint32_t color, float depth)
{
    uint32_t width = 0, height = 0;
    context->GetTargetSize(&width, &height);
    // Bottom is the height and top is 0, so y grows downwards and vertex units are pixels: on a 32
    // x 16 target the rectangle 0, 0, 16, 16 covers the left half. The matrix goes into the
    // material's own program, so it is set again for each draw.
    Program(material)->SetMat4("videoMatrix", gpu_mat4::Ortho(0, float(width), float(height), 0, 0, 1));

    const float left = float(rect.left), top = float(rect.top), right = float(rect.right), bottom = float(rect.bottom);
    const gpu_draw_vertex corners[] = {{left, top, -depth, 0, 0, color},
                                       {right, top, -depth, 1, 0, color},
                                       {right, bottom, -depth, 1, 1, color},
                                       {left, bottom, -depth, 0, 1, color}};
    context->GetDraw().AddPolygon(corners, 4);
    return context->GetDraw().DrawTriangles(device->GetMaterial(material), true);
}

std::vector<uint32_t> TestSystem::Read()
{
    uint32_t width = 0, height = 0;
    context->GetTargetSize(&width, &height);
    std::vector<uint32_t> pixels(width * height);
    // The subtraction is unsigned and wraps to the bit pattern of a negative row step: a width of
    // 32 gives 4294967168, which is -128 in 32 bits.
    gpu_mip_data destination = {pixels.data(), 0 - width * 4};
    EXPECT_TRUE(context->ReadTarget({0, 0, int32_t(width), int32_t(height)}, &destination));
    return pixels;
}

gpu_texture* TestSystem::MakeTexture(const gpu_tag& name, gpu_texture_type type, uint32_t width, uint32_t height,
                                     uint32_t depth, uint32_t flags, const gpu_tag& sampler)
{
    // The format is always RGBA8, and no texel data is passed here.
    return device->CreateTextureInternal(name, type, width, height, depth, flags, device->GetTextureFormat(gFmtRGBA8u),
                                         device->GetSamplerState(sampler));
}

} // namespace NuvexaIF
