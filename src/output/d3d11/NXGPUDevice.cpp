/*
 * Renders a frame in stages that share one pipeline object, which holds the targets, camera,
 * matrix stack and clips. SetupViewport sizes the targets and seeds the matrix stack, BeginFrame
 * clears the main target, and a layer then maps its coordinates, draws into the layer target and
 * is blended into the main one by EndLayer. EndFrame copies the result to the caller's buffer or
 * shows it in the window. The drawing methods use the pipeline without a check, so they need a
 * successful DoAsynchronousSetup first.
 */
#include "output/d3d11/NXGPUDevice.h"

#include "libs/core/Trace.h"
#include "model/layer/NXLayer.h"
#include "output/d3d11/GPUPipeline.h"
#include "output/d3d11/GPUQuads.h"
#include "output/d3d11/NXGPUTextureContainer.h"

#include <bit>
#include <numbers>

namespace NuvexaIF {
namespace {

// Until the first frame brings the real size.
constexpr platform::WindowSize kOffscreenSize = {200, 200};
constexpr float kNearPlane = 0.01f;
constexpr float kFarPlane = 100;

} // namespace

NXGPUDevice::NXGPUDevice(const DrawFrameParams& inParams, bool inPerformanceTimers)
    : NXDevice(NXDeviceKind::kDirect3D11, inParams), mPerformanceTimers(inPerformanceTimers)
{}

// The destructor is defined here because unique_ptr needs the complete GPUPipeline, which the
// header only declares.
NXGPUDevice::~NXGPUDevice() = default;

void NXGPUDevice::DoAsynchronousSetup()
{
    if (mPipeline)
        return;
    const platform::WindowId window = GetDrawFrameParams().window;
    const platform::WindowSize size = IsOffscreen() ? kOffscreenSize : platform::GetWindowSize(window);
    // A window without area leaves the pipeline null, so a later call can try again.
    if (size.width > 0 && size.height > 0)
        mPipeline = GPUPipeline::Create(window, size);
}

void NXGPUDevice::ReleaseResources()
{
    // Containers refer to the pipeline they were made with, so the cached ones and the scratch one
    // go before it.
    PurgeTextureCache();
    mScratchContainer.reset();
    mPipeline.reset();
}

const gpu_caps* NXGPUDevice::GetCaps() const
{
    return mPipeline ? &mPipeline->device.GetCaps() : nullptr;
}

bool NXGPUDevice::SetupViewport(const tovikcore::Rect& inBounds, const NXRootLayer& inRoot)
{
    if (!mPipeline->SizeTargets(static_cast<uint32_t>(inBounds.width), static_cast<uint32_t>(inBounds.height))) {
        TOVIK_TRACE("NXSurface", 5, "NXGPUDevice::SetupViewport: no targets of ", inBounds.width, " x ",
                    inBounds.height);
        return false;
    }
    mDrawnSize = FitRootToBounds(inRoot, inBounds);
    mPipeline->SetView(CenterInBounds(mDrawnSize, inBounds));

    // Layers count from the root's top left corner, with y downward.
    const auto& values = inRoot.mLayerProperties.mValues;
    mPipeline->projection = gpu_mat4::Ortho(0, values[kNXWidth], values[kNXHeight], 0, kNearPlane, kFarPlane);
    // The stack starts with this one entry, which layers multiply onto; without it back() would
    // have nothing to return.
    mPipeline->modelStack = {gpu_mat4::Translation({values[kNXCenterX], values[kNXCenterY]})};
    return true;
}

void NXGPUDevice::BeginFrame(float inRed, float inGreen, float inBlue)
{
    gpu_context& context = mPipeline->context;
    mPipeline->mainTarget->fClearColors[0] = gpu_vec4::Saturate({inRed, inGreen, inBlue, 1});
    context.BeginFrame();
    context.SetBlendState(mPipeline->premultipliedBlend);
    context.SetCamera(&mPipeline->camera);
    context.SetTarget(mPipeline->mainTarget);
    context.Clear(kClearAll);
}

bool NXGPUDevice::EndFrame(const ReadbackBuffer& outReadback)
{
    // Reading back comes before the context's EndFrame, and a presented frame returns false
    // because no buffer was filled.
    const bool filled = outReadback.pixels && ReadBack(outReadback);
    if (!outReadback.pixels && mPipeline->backbuffer)
        Present();
    mPipeline->context.EndFrame();
    return filled;
}

bool NXGPUDevice::ReadBack(const ReadbackBuffer& outReadback)
{
    const auto width = static_cast<int32_t>(mPipeline->mainTarget->fWidth);
    const auto height = static_cast<int32_t>(mPipeline->mainTarget->fHeight);
    // The row size is narrowed to 32 bits below, so a larger one is turned away here along with
    // buffers that are too small.
    if (!outReadback.CanHold({0, 0, width, height}) || outReadback.rowBytes > INT32_MAX) {
        TOVIK_TRACE("NXSurface", 5, "NXGPUDevice::EndFrame: the buffer cannot hold ", width, " x ", height, " pixels");
        return false;
    }
    gpu_mip_data destination = {outReadback.pixels, static_cast<uint32_t>(outReadback.rowBytes)};
    // ReadTarget is given a rectangle but no target, so the main one is selected first.
    mPipeline->context.SetTarget(mPipeline->mainTarget);
    return mPipeline->context.ReadTarget({0, 0, width, height}, &destination);
}

void NXGPUDevice::Present()
{
    mPipeline->context.SetBackbuffer(mPipeline->backbuffer);
    mPipeline->context.SetBlendState("BlendNone");
    mPipeline->DrawTexturedQuad(*mPipeline->mainTarget);
    mPipeline->device.Present();
}

void NXGPUDevice::PushMatrix()
{
    // The copy lets a child start from its parent's matrix; each push needs one pop, or the levels
    // of later layers shift.
    mPipeline->modelStack.push_back(mPipeline->modelStack.back());
}

void NXGPUDevice::PopMatrix()
{
    mPipeline->modelStack.pop_back();
}

void NXGPUDevice::SetLayerCoordinateMapping(const NXLayer& inLayer, SizeF inParentSize)
{
    const auto& values = inLayer.mLayerProperties.mValues;
    auto placement = std::bit_cast<gpu_mat4>(inLayer.mLayerProperties.GetTransform());
    // Positions count from the parent's top left corner while the matrix works from its centre: x
    // = 100 in a parent 400 wide becomes -100.
    placement[3].x += values[kNXCenterX] - static_cast<float>(inParentSize.width / 2);
    placement[3].y += values[kNXCenterY] - static_cast<float>(inParentSize.height / 2);
    // Degrees become radians with the sign turned, so 90 gives -pi / 2.
    const gpu_mat4 rotation = gpu_mat4::Rotation(-values[kNXAngle] * std::numbers::pi_v<float> / 180, {0, 0, 1});

    gpu_mat4& model = mPipeline->modelStack.back();
    // This overwrites the top entry, so a caller that still needs the parent's matrix pushes
    // first.
    model = gpu_mat4::Multiply(rotation, gpu_mat4::Multiply(placement, model));
}

void NXGPUDevice::SetClipping(const NXLayer& inLayer)
{
    mPipeline->context.SetTarget(mPipeline->mainTarget);
    mPipeline->clips.Push(mPipeline->GetVideoMatrix(), GetLayerSize(inLayer));
}

void NXGPUDevice::RestoreClipping()
{
    mPipeline->clips.Pop();
}

void NXGPUDevice::ClearClipping()
{
    mPipeline->context.Clear(kClearDepth | kClearStencil);
}

void NXGPUDevice::BeginLayer()
{
    mPipeline->context.SetTarget(mPipeline->layerTarget);
    mPipeline->context.Clear(kClearColor);
}

void NXGPUDevice::EndLayer()
{
    mPipeline->context.SetTarget(mPipeline->mainTarget);
    mPipeline->DrawTexturedQuad(*mPipeline->layerTarget);
}

void NXGPUDevice::FillBackground(const NXLayer& inLayer, float inOpacity)
{
    const auto& values = inLayer.mLayerProperties.mValues;
    // The colour is premultiplied: red 1 with alpha 0.5 under opacity 0.5 becomes (0.25, 0, 0,
    // 0.25).
    const gpu_vec4 color =
        gpu_vec4{values[kNXRed], values[kNXGreen], values[kNXBlue], 1} * (values[kNXAlpha] * inOpacity);

    gpu_context& context = mPipeline->context;
    context.SetBlendState("BlendNone");
    DrawLayerQuad(context, mPipeline->device.GetMaterial("MyDrawQuad"), mPipeline->GetVideoMatrix(),
                  GetLayerSize(inLayer), gpu_vec4::ToRGBA8(color));
    // EndLayer sets no blend state of its own before it composites, so it counts on this one being
    // back.
    context.SetBlendState(mPipeline->premultipliedBlend);
}

std::shared_ptr<NXTextureContainer> NXGPUDevice::CreateTextureContainer(const LayerFrame& inFrame)
{
    std::optional<FrameLayout> layout = ComputeFrameLayout(inFrame);
    if (!layout)
        return nullptr;
    if (inFrame.cacheable)
        return NXGPUTextureContainer::Create(*mPipeline, std::move(*layout), true, mPerformanceTimers);

    // The comparison has to come before the layout is moved from. An equal layout keeps the
    // textures and only marks them for a new upload; a failed creation leaves the scratch pointer
    // null.
    if (mScratchContainer && mScratchContainer->GetLayout() == *layout)
        mScratchContainer->Refill();
    else
        mScratchContainer = NXGPUTextureContainer::Create(*mPipeline, std::move(*layout), false, mPerformanceTimers);
    return mScratchContainer;
}

void NXGPUDevice::DrawHeadsUpDisplay(const NXLayer& inLayer, const HeadsUpInfo& inInfo, bool inForce)
{
    const bool isWanted =
        inLayer.mLayerProperties.mHeadsUpDisplay || (ShowsHeadsUpDisplay() && inLayer.mName == kRootLayerName);
    if (!inForce && !isWanted)
        return;
    const SizeF size = GetLayerSize(inLayer);
    TOVIK_TRACE("NXSurface", 6, ">", inLayer.mName, "DrawHeadsUpDisplay:DrawHeadsUpText (w,h): ", size.width, ", ",
                size.height);

    constexpr int64_t kMebibyte = 1 << 20;
    const gpu_memory& memory = mPipeline->device.GetMemory();
    gpu_context& context = mPipeline->context;
    // The overlay changes target, blend state and camera, so PopState has to bring the caller's
    // back.
    context.PushState();
    context.SetTarget(mPipeline->mainTarget);
    context.SetBlendState("BlendNone");
    context.SetCamera(nullptr);
    context.Commit(); // text is measured in the pixels of the applied target
    DrawOverlayText(mHeadsUpText.Compose(inLayer, inInfo), 1);
    DrawOverlayText(tovikcore::Concat(memory.fTotal / kMebibyte, " ", memory.fFrameTotal / kMebibyte, " MB\n"), 0);
    context.PopState();
}

void NXGPUDevice::DrawOverlayText(const std::string& inText, uint32_t inLine)
{
    // The top left corner in clip coordinates, which the identity matrix below passes through
    // unchanged.
    constexpr gpu_vec4 kTopLeft = {-1, 1, 0, 1};
    gpu_material* const material = mPipeline->device.GetMaterial("MyDrawTexRedQuad");
    if (!material || !mPipeline->font)
        return;
    material->fProgram->SetMat4("videoMatrix", gpu_mat4::Identity());
    material->fProgram->SetTexture("videoTexture", mPipeline->font);
    mPipeline->context.GetDraw().AddText(inText.c_str(), kTopLeft, inLine, kOpaqueWhite);
    mPipeline->context.GetDraw().DrawText(material, true);
}

} // namespace NuvexaIF
