/*
 * Builds and resizes what the Direct3D 11 device draws with. Create starts the system, then makes
 * the back buffer if there is a window, and last the main and layer targets. SizeTargets later
 * replaces the targets and the back buffer together, so pointers to the old ones must not be kept
 * across a call that changes the size.
 */
#include "output/d3d11/GPUPipeline.h"

#include "output/d3d11/GPUQuads.h"
#include "output/d3d11/GPUStartup.h"

namespace NuvexaIF {
namespace {

constexpr const char* kBackbufferName = "Backbuffer";
constexpr gpu_blend_equation kPremultipliedOver = {gpu_blend_op::Add, gpu_blend_factor::One,
                                                   gpu_blend_factor::InvSrcAlpha};
// For colours not yet multiplied by alpha. The straight blend state still uses the premultiplied
// equation for alpha itself: 0.5 over an opaque target gives 0.5 + 1 x 0.5 = 1, where this one
// would give 0.75.
constexpr gpu_blend_equation kStraightOver = {gpu_blend_op::Add, gpu_blend_factor::SrcAlpha,
                                              gpu_blend_factor::InvSrcAlpha};

} // namespace

// Members are initialised in the order of their declaration, so device and context are bound
// before the clips, blend states and font use them.
GPUPipeline::GPUPipeline(const gpu_ptr<gpu_system>& inSystem)
    : mSystem(inSystem), device(*inSystem->GetDevice()), context(*inSystem->GetContext()), clips(device, context),
      premultipliedBlend(device.CreateBlendState("BlendSrcPremul", {true, kPremultipliedOver, kPremultipliedOver})),
      straightBlend(device.CreateBlendState("BlendSrcStraight", {true, kStraightOver, kPremultipliedOver})),
      font(LoadDefaultFont(device))
{}

GPUPipeline::~GPUPipeline()
{
    mSystem->Shutdown();
}

std::unique_ptr<GPUPipeline> GPUPipeline::Create(platform::WindowId inWindow, platform::WindowSize inSize)
{
    const gpu_ptr<gpu_system> system = StartGPUSystem(inWindow, inSize);
    if (!system)
        return nullptr;

    // From here on an early return destroys the pipeline, and its destructor shuts the system
    // down.
    std::unique_ptr<GPUPipeline> pipeline(new GPUPipeline(system));
    const auto width = static_cast<uint32_t>(inSize.width);
    const auto height = static_cast<uint32_t>(inSize.height);
    if (inWindow != 0) {
        pipeline->backbuffer = pipeline->device.CreateBackbuffer(kBackbufferName, width, height,
                                                                 pipeline->device.GetTextureFormat(gFmtBGRA8u));
        if (!pipeline->backbuffer)
            return nullptr;
    }
    return pipeline->CreateMainTargets(width, height) ? std::move(pipeline) : nullptr;
}

bool GPUPipeline::CreateMainTargets(uint32_t inWidth, uint32_t inHeight)
{
    gpu_texture_format* const color = device.GetTextureFormat(gFmtBGRA8u);
    mainTarget = device.CreateTarget("MainTarget", inWidth, inHeight, color, device.GetTextureFormat(gFmtD24S8u));
    layerTarget = device.CreateTarget("LayerTarget", inWidth, inHeight, color, nullptr);
    // A null mainTarget stands for the failure of either target, so SizeTargets cannot take its
    // early exit on half a set.
    if (!mainTarget || !mainTarget->Color(0) || !mainTarget->fDepth || !layerTarget)
        mainTarget = nullptr;
    return mainTarget != nullptr;
}

bool GPUPipeline::SizeTargets(uint32_t inWidth, uint32_t inHeight)
{
    if (std::max(inWidth, inHeight) > device.GetCaps().fMaxTexture2DSize)
        return false;
    if (mainTarget && mainTarget->fWidth == inWidth && mainTarget->fHeight == inHeight)
        return true;

    // A creation would answer the old targets while their names are taken.
    mainTarget = layerTarget = nullptr;
    device.PurgeResources(gpu_resource_type::TargetArray);
    device.PurgeResources(gpu_resource_type::Texture);

    mSystem->SetSize(inWidth, inHeight);
    if (!device.GetOptions().fNoSwapChain) {
        // Direct3D swap chains resize only once references to their buffers are gone, so this one
        // is dropped first and fetched anew afterwards. If the resize fails, mainTarget is already
        // null and the next call tries again.
        backbuffer = nullptr;
        if (!device.ResizeBackbuffer())
            return false;
        backbuffer = device.GetBackbuffer(kBackbufferName);
    }
    return CreateMainTargets(inWidth, inHeight);
}

void GPUPipeline::SetView(const tovikcore::Rect& inView)
{
    camera.SetOrigin(static_cast<float>(inView.left), static_cast<float>(inView.top));
    camera.SetSize(static_cast<float>(inView.width), static_cast<float>(inView.height));
    // The camera does not count a width of 0 as a change.
    camera.fChanged = true;
}

void GPUPipeline::DrawTexturedQuad(const gpu_target_array& inSource)
{
    // Saves the caller's camera, which the next line takes away and PopState brings back.
    context.PushState();
    context.SetCamera(nullptr); // which makes the viewport the whole target
    DrawViewportQuad(context, device.GetMaterial("MyDrawTexQuad"), inSource.Color(0));
    context.PopState();
}

} // namespace NuvexaIF
