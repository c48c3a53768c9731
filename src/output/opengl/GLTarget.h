#pragma once

#include "libs/core/Geometry.h"
#include "output/opengl/GLObject.h"

#include <optional>

namespace NuvexaIF {

// A BGRA texture that can be drawn into.
class GLTarget {
public:
    enum class Stencil { kNone, kEightBits };

    // Nothing when the driver refuses the size.
    static std::optional<GLTarget> Create(int32_t inWidth, int32_t inHeight, Stencil inStencil);

    const tovikcore::Rect& GetBounds() const { return mBounds; }
    void BindFramebuffer() const { glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer.Get()); }
    // To the first texture unit.
    void BindTexture() const;

private:
    GLTarget() = default;

    tovikcore::Rect mBounds;
    GLTexture mColor;
    GLRenderbuffer mStencil;
    GLFramebuffer mFramebuffer;
};

} // namespace NuvexaIF
