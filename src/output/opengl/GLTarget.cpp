/*
 * Builds off-screen framebuffers: a colour texture that can be drawn into and sampled, with a
 * stencil attached on demand. Both steps first discard old OpenGL errors, so that the final check
 * sees only their own; a caller that cares about earlier errors must ask before.
 */
#include "output/opengl/GLTarget.h"

namespace NuvexaIF {

namespace {

void ForgetErrors()
{
    // OpenGL may hold several error flags, and each call returns and clears just one.
    while (glGetError() != GL_NO_ERROR) {
    }
}

bool IsComplete()
{
    // Looks at the framebuffer that is bound, so the caller binds the new one first.
    return glGetError() == GL_NO_ERROR && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

} // namespace

std::optional<GLTarget> GLTarget::Create(int32_t inWidth, int32_t inHeight)
{
    ForgetErrors();

    GLTarget target;
    target.mBounds = {0, 0, inWidth, inHeight};
    target.mColor = GLTexture::Create();
    target.BindTexture();
    // With an unsized format the driver may store BGRA as it comes, so that uploads and read-backs are plain copies.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, inWidth, inHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    SetTextureSampling(GL_TEXTURE_2D, GL_NEAREST, GL_NEAREST);

    target.mFramebuffer = GLFramebuffer::Create();
    target.BindFramebuffer();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.mColor.Get(), 0);
    if (!IsComplete())
        return std::nullopt;
    return target;
}

bool GLTarget::AddStencil()
{
    if (mStencil)
        return true;
    ForgetErrors();
    mStencil = GLRenderbuffer::Create();
    glBindRenderbuffer(GL_RENDERBUFFER, mStencil.Get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, mBounds.width, mBounds.height);
    BindFramebuffer();
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mStencil.Get());
    if (IsComplete())
        return true;
    // A refused attachment would leave the framebuffer incomplete, so it is detached and the
    // target stays usable without a stencil.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    mStencil = {};
    return false;
}

void GLTarget::BindTexture() const
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mColor.Get());
}

} // namespace NuvexaIF
