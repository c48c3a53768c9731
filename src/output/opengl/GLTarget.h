#pragma once

#include "libs/core/Geometry.h"
#include "output/opengl/GLObject.h"

#include <optional>

namespace NuvexaIF {

// A BGRA texture that can be drawn into, and a stencil of eight bits once one is asked for. At 1080p each costs 8 MB,
// which most frames never touch.
class GLTarget {
public:
    // Nothing when the driver refuses the size.
    static std::optional<GLTarget> Create(int32_t inWidth, int32_t inHeight);

    // False when the driver refuses it; what the stencil held before the first call is undefined.
    bool AddStencil();
    bool HasStencil() const { return static_cast<bool>(mStencil); }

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
