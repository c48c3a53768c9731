/*
 * Draws the layers of a frame into an offscreen OpenGL target and, if the device has a window,
 * copies the result there. DoAsynchronousSetup makes the context and the pipeline that the other
 * methods draw with. SetupViewport then lays down the bottom matrix of the transform stack, the
 * layer methods push, extend and pop matrices on it, and the compositor receives quads placed by
 * the innermost one. EndFrame reads the picture back for the caller and leaves a mark, on which
 * CleanupAfterWork presents the frame.
 */
#include "output/opengl/NXOpenGLDevice.h"

#include "libs/core/DebugDatabase.h"
#include "libs/core/ScopeExit.h"
#include "libs/core/Trace.h"
#include "model/layer/NXLayer.h"
#include "output/opengl/GLStartup.h"
#include "output/opengl/NXOGLTextureContainer.h"
#include "output/opengl/OGLPipeline.h"
#include "output/opengl/TexturedFont.h"
#include "platform/canvas/Canvas.h"
#include "platform/glcontext/GraphicsAdapter.h"

#include <algorithm>

namespace NuvexaIF {
namespace {

// Enough for a transition between clips of different sizes under a picture in the picture.
constexpr size_t kScratchContainerCount = 4;

// Alpha scales the colour before rounding, so a half-transparent full red gives 1 * 0.5 * 255 +
// 0.5 = 128 for both red and alpha. The clamp keeps values outside 0 to 1 from wrapping around in
// a byte.
GLCompositor::Color Premultiply(float inRed, float inGreen, float inBlue, float inAlpha)
{
    const auto toByte = [](double inValue) {
        return static_cast<uint8_t>(std::clamp(TruncateToPixel(inValue * 255 + 0.5), 0, 255));
    };
    return {toByte(inRed * inAlpha), toByte(inGreen * inAlpha), toByte(inBlue * inAlpha), toByte(inAlpha)};
}

// Says in the bottom right corner by which road the picture reached the window.
platform::Canvas AddHeadsUpLabel(const platform::PixelView& inFrame)
{
    constexpr double kMargin = 5;
    constexpr double kShadowOffset = 2;
    const std::string label = "(GDI)";
    const platform::Font font{"Arial", 24};

    platform::Canvas canvas(inFrame.width, inFrame.height);
    canvas.DrawPixels(inFrame, {0, 0, double(inFrame.width), double(inFrame.height)});
    const auto box = canvas.MeasureText(label, font);
    const double x = inFrame.width - kMargin - box.width;
    const double y = inFrame.height - kMargin - box.height;
    canvas.DrawText(label, font, x, y, {0, 0, 0});
    canvas.DrawText(label, font, x + kShadowOffset, y + kShadowOffset, {1, 1, 1});
    return canvas;
}

} // namespace

NXOpenGLDevice::NXOpenGLDevice(const DrawFrameParams& inParams, bool inPerformanceTimers)
    : NXDevice(NXDeviceKind::kOpenGL, inParams), mPresenter(inParams.window), mPerformanceTimers(inPerformanceTimers)
{}

NXOpenGLDevice::~NXOpenGLDevice() = default;

void NXOpenGLDevice::DoAsynchronousSetup()
{
    if (mContext)
        return;
    // Runs on each way out that does not reach Dismiss: no context, no usable target, or an
    // exception from the pipeline, whose constructor throws when a program does not build.
    tovikcore::ScopeExit giveUp([this] {
        TOVIK_TRACE("NXSurface", 6,
                    "NXOpenGLDevice::DoAsynchronousSetup (DoOffscreenSetup failure) setting glsupported to false: ");
        glsupported = false;
        ReleaseResources();
    });
    mContext = CreateCheckedContext();
    if (!mContext)
        return;

    // TOVIK_DEBUG=NX_OpenGLShortcuts=0 draws everything the long way, to tell whether a shortcut changes a pixel.
    const bool shortcuts = tovikcore::DebugDatabase::GetInteger("NX_OpenGLShortcuts", 1) != 0;
    // For a software renderer a pixel buffer is only one more copy.
    mPipeline = std::make_unique<OGLPipeline>(shortcuts, !shortcuts || !platform::CurrentAdapterIsSoftware());
    mOverlayFont = TexturedFont::CreateBuiltIn();
    // Rows are uploaded without padding. With OpenGL's default alignment of 4, a row of 5 bytes
    // would be read as 8 and the picture would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A size that the driver refuses later concerns one surface; not being able to draw off screen concerns all.
    if (mPipeline->compositor.SetupTargets(1, 1, {}))
        giveUp.Dismiss();
}

void NXOpenGLDevice::ReleaseResources()
{
    // Whatever holds OpenGL objects goes before the context, and the texture containers go before
    // the pipeline that they were given by reference.
    PurgeTextureCache();
    mScratchContainers.clear();
    mOverlayFont.reset();
    mPipeline.reset();
    mContext.reset();
    mPresentedPixels = {};
}

bool NXOpenGLDevice::PrepareForWork()
{
    // Cleared first, so that work which never reaches EndFrame presents nothing. Setup leaves
    // mContext and mPipeline both filled or both empty, so a true result also means that the
    // drawing methods may dereference mPipeline.
    mFrameAwaitsPresenting = false;
    return mContext && mContext->MakeCurrent();
}

void NXOpenGLDevice::CleanupAfterWork()
{
    if (mFrameAwaitsPresenting)
        Present();
}

bool NXOpenGLDevice::SetupViewport(const tovikcore::Rect& inBounds, const NXRootLayer& inRoot)
{
    const bool fits = inRoot.mScaleToViewport;
    mDrawnSize = fits ? FitRootToBounds(inRoot, inBounds) : SizeF{double(inBounds.width), double(inBounds.height)};
    tovikcore::Rect view = fits ? CenterInBounds(mDrawnSize, inBounds) : inBounds;
    const SizeF span = fits ? GetLayerSize(inRoot) : mDrawnSize;
    // Layers count y from the top of the view, OpenGL from the bottom of the target, so the view is turned over too:
    // the margins above and below it need not be equal.
    view.top = inBounds.height - view.top - view.height;

    const auto& values = inRoot.mLayerProperties.mValues;
    // The rightmost factor applies first: it moves the root to its centre, then the scale turns
    // layer units into pixels with y upwards, and the last counts from the view's top edge. With a
    // view 400 high starting at 70 and a span of 200, a y of 50 lands at 70 + 400 - 50 * 2 = 370.
    // The assignment also drops matrices left from an earlier frame.
    mPipeline->transforms = {Transform::Translation(view.left, view.top + view.height) *
                             Transform::Scale(view.width / span.width, -view.height / span.height) *
                             Transform::Translation(values[kNXCenterX], values[kNXCenterY])};
    mFrameBounds = inBounds;
    return mPipeline->compositor.SetupTargets(inBounds.width, inBounds.height, view);
}

void NXOpenGLDevice::BeginFrame(float inRed, float inGreen, float inBlue)
{
    mPipeline->compositor.BeginFrame(Premultiply(inRed, inGreen, inBlue, 1));
    ClearClipping();
}

bool NXOpenGLDevice::EndFrame(const ReadbackBuffer& outReadback)
{
    mFrameAwaitsPresenting = !IsOffscreen();
    const bool filled = mPipeline->compositor.ReadBack(outReadback);
    // Such as running out of memory for a texture: the picture is not the one that was asked for.
    const GLenum error = glGetError();
    // Errors stay recorded in OpenGL until they are asked for, so this one query after the
    // readback also covers the drawing before it.
    if (error != GL_NO_ERROR)
        TOVIK_TRACE("NXSurface", 5, "NXOpenGLDevice::EndFrame: OpenGL error ", error);
    return filled && error == GL_NO_ERROR;
}

void NXOpenGLDevice::PushMatrix()
{
    mPipeline->transforms.push_back(mPipeline->transforms.back());
}

void NXOpenGLDevice::PopMatrix()
{
    mPipeline->transforms.pop_back();
}

void NXOpenGLDevice::SetLayerCoordinateMapping(const NXLayer& inLayer, SizeF inParentSize)
{
    constexpr size_t kTranslationX = 12, kTranslationY = 13;
    const auto& values = inLayer.mLayerProperties.mValues;
    Transform placement;
    std::ranges::copy(inLayer.mLayerProperties.GetTransform(), placement.elements.begin());
    // A layer's centre counts from its parent's top left corner, but the current origin is the
    // parent's centre: in a parent 200 wide, a centre at 50 becomes a shift of -50.
    placement.elements[kTranslationX] += values[kNXCenterX] - inParentSize.width / 2;
    placement.elements[kTranslationY] += values[kNXCenterY] - inParentSize.height / 2;

    Transform& current = mPipeline->transforms.back();
    // The rotation applies first, about the layer's own centre. The innermost matrix is
    // overwritten, so a caller that needs the parent's again has to call PushMatrix before this.
    current = current * placement * Transform::Rotation(values[kNXAngle]);
}

void NXOpenGLDevice::SetClipping(const NXLayer& inLayer)
{
    mPipeline->compositor.PushClip(mPipeline->Place(GetLayerSize(inLayer)));
}

void NXOpenGLDevice::RestoreClipping()
{
    mPipeline->compositor.PopClip();
}

void NXOpenGLDevice::ClearClipping()
{
    mPipeline->compositor.ClearClips();
}

void NXOpenGLDevice::EndLayer()
{
    mPipeline->compositor.EndLayer();
}

void NXOpenGLDevice::FillBackground(const NXLayer& inLayer, float inOpacity)
{
    const auto& values = inLayer.mLayerProperties.mValues;
    mPipeline->compositor.FillBackground(
        mPipeline->Place(GetLayerSize(inLayer)),
        Premultiply(values[kNXRed], values[kNXGreen], values[kNXBlue], values[kNXAlpha] * inOpacity));
}

std::shared_ptr<NXTextureContainer> NXOpenGLDevice::CreateTextureContainer(const LayerFrame& inFrame)
{
    std::optional<FrameLayout> layout = ComputeFrameLayout(inFrame);
    if (!layout)
        return nullptr;
    const FramePlane& largest = layout->planes.front();
    if (std::max(largest.width, largest.height) > platform::GetGLInteger(GL_MAX_TEXTURE_SIZE)) {
        TOVIK_TRACE("NXSurface", 5, "Skipping a frame of ", largest.width, " x ", largest.height,
                    ", which is too large for a texture");
        return nullptr;
    }
    if (inFrame.cacheable)
        return std::make_shared<NXOGLTextureContainer>(*mPipeline, std::move(*layout), true);

    // A container is reused for an equal layout. A hit moves to the front without being copied; a
    // miss adds one, so dropping a single container below is enough: a fifth layout pushes out the
    // one unused for longest.
    const auto match = std::ranges::find(mScratchContainers, *layout, &NXOGLTextureContainer::GetLayout);
    if (match != mScratchContainers.end())
        mScratchContainers.splice(mScratchContainers.begin(), mScratchContainers, match);
    else
        mScratchContainers.push_front(std::make_shared<NXOGLTextureContainer>(*mPipeline, std::move(*layout), false));
    if (mScratchContainers.size() > kScratchContainerCount)
        mScratchContainers.pop_back();
    mScratchContainers.front()->Refill();
    return mScratchContainers.front();
}

void NXOpenGLDevice::Present()
{
    const size_t rowBytes = static_cast<size_t>(mFrameBounds.width) * platform::PixelView::kBytesPerPixel;
    mPresentedPixels.resize(rowBytes * static_cast<size_t>(mFrameBounds.height));
    mPipeline->compositor.ReadBack({mPresentedPixels.data(), mPresentedPixels.size(), rowBytes});

    const auto frame = platform::PixelView::BottomRowFirst(mPresentedPixels.data(), mFrameBounds.width,
                                                           mFrameBounds.height, static_cast<ptrdiff_t>(rowBytes));
    // The labelled canvas is a temporary that lives until this whole condition has been evaluated,
    // so its pixels stay valid while the presenter reads them.
    if (!mPresenter.Present(ShowsHeadsUpDisplay() ? AddHeadsUpLabel(frame).GetPixels() : frame))
        TOVIK_TRACE("NXSurface", 6, "NXOpenGLDevice::CleanupAfterWork: the window did not take the frame");
}

} // namespace NuvexaIF
