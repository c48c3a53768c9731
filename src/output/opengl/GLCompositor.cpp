/*
 * Blends the layers of a frame into one off-screen target and reads the result back as BGRA. Work
 * is held back as state: the clear colour and the current background wait in pending fields, and
 * UseMainTarget is where a waiting clear is carried out and the current clip is put in force.
 * Colour draws to the main target go through that call, so a clear that turns out to be hidden
 * must be dropped before it. SetupTargets must have succeeded before anything is drawn or read
 * back. Clips form a stack whose last entry already combines the outer ones.
 */
#include "output/opengl/GLCompositor.h"

#include "output/opengl/OGLProgram.h"

namespace NuvexaIF {
namespace {

using tovikcore::Rect;

constexpr uint64_t kBytesPerPixel = 4;

void SetEnabled(GLenum inCapability, bool inEnabled)
{
    inEnabled ? glEnable(inCapability) : glDisable(inCapability);
}

void SetScissor(const Rect& inArea)
{
    // Rows count upwards here, so the rectangle's top is its lowest row, which is what glScissor
    // takes as y.
    glScissor(inArea.left, inArea.top, inArea.width, inArea.height);
}

void ClearColor(const Rect& inArea, const GLCompositor::Color& inColor)
{
    const auto [red, green, blue, alpha] = inColor;
    SetScissor(inArea);
    glClearColor(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

bool IsOpaque(const GLCompositor::Color& inColor)
{
    return inColor.back() == 255;
}

} // namespace

bool GLCompositor::SetupTargets(int32_t inWidth, int32_t inHeight, const Rect& inView)
{
    const Rect bounds{0, 0, inWidth, inHeight};
    // Targets are kept while the size stays the same. A new size drops the layer target too, since
    // it must match the main one.
    if (!mMainTarget || mMainTarget->GetBounds() != bounds) {
        mLayerTarget.reset();
        mMainTarget = GLTarget::Create(inWidth, inHeight);
        // The long way draws every layer through it.
        if (mMainTarget && !mShortcuts && !(mLayerTarget = GLTarget::Create(inWidth, inHeight)))
            mMainTarget.reset();
        if (!mMainTarget)
            return false;
    }

    // Quads come in pixels, and the scissor stands in for a viewport.
    glViewport(0, 0, inWidth, inHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, inWidth, 0, inHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_SCISSOR_TEST);
    // The first entry is the view itself. It is not a pushed clip, and ClearClips keeps it.
    mClips = {{bounds.Intersection(inView)}};
    return true;
}

void GLCompositor::BeginFrame(const Color& inColor)
{
    mIsIncomplete = false;
    // Colours are premultiplied, so the source is added as it is and only what lies below is
    // scaled by the remaining alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    mPendingBackground.reset();
    mPendingClear = inColor;
}

bool GLCompositor::ReadBack(const ReadbackBuffer& outBuffer)
{
    const Rect& bounds = mMainTarget->GetBounds();
    if (mIsIncomplete || !outBuffer.CanHold(bounds))
        return false;
    // Carries out a clear that is still waiting, as in a frame where nothing was drawn.
    UseMainTarget();
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(outBuffer.rowBytes / kBytesPerPixel));
    glReadPixels(0, 0, bounds.width, bounds.height, GL_BGRA, GL_UNSIGNED_BYTE, outBuffer.pixels);
    return true;
}

void GLCompositor::PushClip(const Quad& inQuad)
{
    // Counts the clips already pushed, so the first gets depth 0. Beyond the limit the new entry
    // stays a plain copy of its parent: the clip has no effect, but PopClip still finds an entry
    // to remove.
    const size_t depth = mClips.size() - 1;
    Clip& clip = mClips.emplace_back(Clip(mClips.back()));
    if (depth >= NXDevice::kMaxClipDepth)
        return;
    if (mShortcuts) {
        const auto pixels = inQuad.GetCoveredPixels();
        // An upright rectangle is fully expressed by the scissor. Other shapes narrow the scissor
        // to their reach and still need a mask.
        clip.scissor = pixels ? clip.scissor.Intersection(*pixels) : inQuad.GetReachWithin(clip.scissor);
        if (pixels)
            return;
    }

    // Without a stencil the clip keeps just its scissor, and the failure is remembered so that
    // ReadBack refuses the frame.
    if (!mMainTarget->HasStencil() && !MakeMidFrame([&] { return mMainTarget->AddStencil(); }))
        return;
    // One stencil bit for each depth: a third nested mask has depth 2 and writes bit 4, and if the
    // outer two are masks as well, stencilBits becomes 1 + 2 + 4 = 7.
    const GLuint bit = 1u << depth;
    clip.stencilBits |= bit;
    mMainTarget->BindFramebuffer();
    SetScissor(clip.scissor);
    // Confines the clear and the drawing below to this clip's bit, so the masks of the outer clips
    // survive. The clear removes what an earlier clip at the same depth left there.
    glStencilMask(bit);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    // The mask is written without regard to the outer clips. They are combined later, when
    // UseMainTarget tests for all the bits at once.
    glStencilFunc(GL_ALWAYS, static_cast<GLint>(bit), bit);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUseProgram(0);
    inQuad.Draw();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void GLCompositor::PopClip()
{
    // Must be matched by an earlier PushClip, or the view's own entry would go and later calls
    // would find no clip.
    mClips.pop_back();
}

void GLCompositor::ClearClips()
{
    mClips.resize(1);
}

void GLCompositor::FillBackground(const Quad& inQuad, const Color& inColor)
{
    // Before the picture binds its textures, which making a target would disturb.
    if (!IsOpaque(inColor) && !mLayerTarget) {
        const Rect& bounds = mMainTarget->GetBounds();
        MakeMidFrame([&] { return (mLayerTarget = GLTarget::Create(bounds.width, bounds.height)).has_value(); });
    }
    mPendingBackground = {inQuad, inColor};
}

void GLCompositor::DrawPicture(const Quad& inQuad, bool inOpaque)
{
    if (NeedsLayerTarget()) {
        DrawThroughLayerTarget(&inQuad);
        return;
    }
    DrawBackgroundDirectly();
    // This comes after the background, which may have become the pending clear itself, and before
    // UseMainTarget, which would carry the clear out.
    if (inOpaque && HidesWholeFrame(inQuad.GetCoveredPixels()))
        mPendingClear.reset();
    UseMainTarget();
    SetEnabled(GL_BLEND, !inOpaque);
    inQuad.Draw();
}

bool GLCompositor::CanCopyPicture() const
{
    // A texture upload ignores the stencil test, so a masked picture has to be drawn.
    return !NeedsLayerTarget() && mClips.back().stencilBits == 0;
}

void GLCompositor::CopyPicture(const Rect& inArea, const uint8_t* inPixels, uint64_t inPitch)
{
    DrawBackgroundDirectly();
    // An upload ignores the scissor as well, so the area is cut to it by hand.
    const Rect visible = inArea.Intersection(mClips.back().scissor);
    if (visible.IsEmpty())
        return;
    if (HidesWholeFrame(visible))
        mPendingClear.reset();
    UseMainTarget();

    // Skips the rows and pixels that were cut off: an area starting at -10 and visible from 0
    // begins 10 pixels, or 40 bytes, into each row.
    const uint8_t* first = inPixels + static_cast<uint64_t>(visible.top - inArea.top) * inPitch +
                           static_cast<uint64_t>(visible.left - inArea.left) * kBytesPerPixel;
    mMainTarget->BindTexture();
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(inPitch / kBytesPerPixel));
    glTexSubImage2D(GL_TEXTURE_2D, 0, visible.left, visible.top, visible.width, visible.height, GL_BGRA,
                    GL_UNSIGNED_BYTE, first);
}

void GLCompositor::EndLayer()
{
    // After a picture the background has already been taken, so this draws one only for a layer
    // without a picture. A single fill needs no layer target, even if translucent.
    if (mShortcuts)
        DrawBackgroundDirectly();
    else if (mPendingBackground)
        DrawThroughLayerTarget(nullptr);
}

// Blending the two onto the frame one after the other would round differently.
bool GLCompositor::NeedsLayerTarget() const
{
    return !mShortcuts || (mPendingBackground && !IsOpaque(mPendingBackground->color));
}

void GLCompositor::DrawThroughLayerTarget(const Quad* inPicture)
{
    const std::optional<Fill> background = std::exchange(mPendingBackground, std::nullopt);
    Rect reach = mClips.back().scissor;
    // With shortcuts on, this is reached only from DrawPicture with a translucent background
    // waiting, so both pointers are set.
    if (mShortcuts)
        reach = background->quad.GetReachWithin(reach).Union(inPicture->GetReachWithin(reach));
    if (!mLayerTarget)
        return; // the frame has failed

    mLayerTarget->BindFramebuffer();
    // The masks are applied once, when the finished layer is blended onto the main target.
    glDisable(GL_STENCIL_TEST);
    ClearColor(reach, {});
    if (background)
        DrawFill(*background);
    glEnable(GL_BLEND);
    if (inPicture)
        inPicture->Draw();

    UseMainTarget();
    // UseMainTarget has just set the clip's wider scissor. Outside the reach the layer target was
    // not cleared and may hold an earlier layer.
    SetScissor(reach);
    mLayerTarget->BindTexture();
    mCompositeProgram.Use();
    Quad(mLayerTarget->GetBounds()).Draw();
}

bool GLCompositor::MakeMidFrame(const std::function<bool()>& inMake)
{
    mIsIncomplete |= glGetError() != GL_NO_ERROR;
    const bool isMade = inMake();
    mIsIncomplete |= !isMade;
    return isMade;
}

void GLCompositor::DrawBackgroundDirectly()
{
    const std::optional<Fill> background = std::exchange(mPendingBackground, std::nullopt);
    if (!background)
        return;
    // A fill that hides everything drawn so far is the same as a clear, so it replaces the pending
    // one and may itself be dropped by an opaque picture.
    if (IsOpaque(background->color) && HidesWholeFrame(background->quad.GetCoveredPixels())) {
        mPendingClear = background->color;
        return;
    }
    UseMainTarget();
    DrawFill(*background);
}

// A picture may be waiting for its background, so its program is put back.
void GLCompositor::DrawFill(const Fill& inFill)
{
    const GLint program = platform::GetGLInteger(GL_CURRENT_PROGRAM);
    glUseProgram(0);
    SetEnabled(GL_BLEND, !IsOpaque(inFill.color));
    glColor4ubv(inFill.color.data());
    inFill.quad.Draw();
    glUseProgram(static_cast<GLuint>(program));
}

bool GLCompositor::HidesWholeFrame(const std::optional<Rect>& inOpaquePixels) const
{
    const Clip& clip = mClips.back();
    // With a view smaller than the frame this stays false, because the clear must still colour the
    // pixels outside the view.
    return inOpaquePixels && clip.stencilBits == 0 &&
           clip.scissor.Intersection(*inOpaquePixels) == mMainTarget->GetBounds();
}

void GLCompositor::UseMainTarget()
{
    mMainTarget->BindFramebuffer();
    // The clear covers the whole target and changes the scissor, so it must come before the clip
    // is set.
    if (const auto color = std::exchange(mPendingClear, std::nullopt))
        ClearColor(mMainTarget->GetBounds(), *color);

    const Clip& clip = mClips.back();
    SetScissor(clip.scissor);
    SetEnabled(GL_STENCIL_TEST, clip.stencilBits != 0);
    // Passes where each of the clip's bits is set: with bits 3, a pixel holding 2 lies outside the
    // first mask and is rejected.
    glStencilFunc(GL_EQUAL, static_cast<GLint>(clip.stencilBits), clip.stencilBits);
}

} // namespace NuvexaIF
