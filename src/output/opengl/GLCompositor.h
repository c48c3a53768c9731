#pragma once

#include "output/NXDevice.h"
#include "output/opengl/GLTarget.h"
#include "output/opengl/Quad.h"

#include <functional>
#include <vector>

namespace NuvexaIF {

class OGLProgram;

// Puts the layers of a frame together in the main target. Rectangles count from its bottom left corner.
//
// In principle every layer is drawn into a cleared layer target, which is then blended onto the main target through
// the stencil masks of the clipping layers above it. That costs several passes over the whole frame for each layer,
// which a software renderer cannot afford. With shortcuts on, whatever cannot change a pixel is left out:
//   - a clip that is an upright rectangle is a scissor, and a mask is written only within reach of its layer;
//   - the layer target serves only a picture on a translucent background, and only within their reach;
//   - the layer target and the stencil are made when a frame first needs them;
//   - the clear waits for the first draw, and is dropped when that draw hides it;
//   - opaque pixels that need no filtering are uploaded straight into the main target.
class GLCompositor {
public:
    using Color = std::array<uint8_t, 4>; // premultiplied RGBA

    GLCompositor(OGLProgram& ioCompositeProgram, bool inShortcuts)
        : mCompositeProgram(ioCompositeProgram), mShortcuts(inShortcuts)
    {}

    bool TakesShortcuts() const { return mShortcuts; }

    // Draws nothing outside the view from now on. False when the targets cannot be made; the next call tries again.
    bool SetupTargets(int32_t inWidth, int32_t inHeight, const tovikcore::Rect& inView);
    void BeginFrame(const Color& inColor);
    // False when the buffer cannot hold the frame, or a target that the frame needed could not be made.
    bool ReadBack(const ReadbackBuffer& outBuffer);

    void PushClip(const Quad& inQuad);
    void PopClip();
    void ClearClips();

    // A layer is an optional background, then an optional picture by one of the two calls after this, then EndLayer.
    void FillBackground(const Quad& inQuad, const Color& inColor);
    // With the program and the textures that are bound.
    void DrawPicture(const Quad& inQuad, bool inOpaque);
    // Whether the next picture, if it is opaque, may go through CopyPicture.
    bool CanCopyPicture() const;
    // The BGRA rows, bottom row first, take the place of the area's pixels.
    void CopyPicture(const tovikcore::Rect& inArea, const uint8_t* inPixels, uint64_t inPitch);
    void EndLayer();

private:
    // What all the clips pushed so far let through: pixels in the scissor that have all these stencil bits set.
    struct Clip {
        tovikcore::Rect scissor;
        GLuint stencilBits = 0;
    };

    struct Fill {
        Quad quad;
        Color color;
    };

    // Making a target forgets the errors that the frame has met so far, so they fail the frame here.
    bool MakeMidFrame(const std::function<bool()>& inMake);
    bool NeedsLayerTarget() const;
    void DrawThroughLayerTarget(const Quad* inPicture);
    void DrawBackgroundDirectly();
    void DrawFill(const Fill& inFill);
    bool HidesWholeFrame(const std::optional<tovikcore::Rect>& inOpaquePixels) const;
    // Binds it, with the clear carried out and the clips in force.
    void UseMainTarget();

    OGLProgram& mCompositeProgram;
    const bool mShortcuts;
    std::optional<GLTarget> mMainTarget;
    std::optional<GLTarget> mLayerTarget; // made when a frame first needs it
    bool mIsIncomplete = false;
    std::vector<Clip> mClips; // the view, then one for each pushed clip
    std::optional<Color> mPendingClear;
    std::optional<Fill> mPendingBackground;
};

} // namespace NuvexaIF
