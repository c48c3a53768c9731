#pragma once

#include "platform/glcontext/OpenGL.h"

namespace nuvexatest {

// Draws into a new framebuffer of one colour renderbuffer from now on, with the viewport over all of it. Needs a
// current context, which frees both objects with itself.
inline void BindOffscreenTarget(GLenum inFormat, GLsizei inWidth, GLsizei inHeight)
{
    GLuint framebuffer = 0, pixels = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &pixels);
    glBindRenderbuffer(GL_RENDERBUFFER, pixels);
    glRenderbufferStorage(GL_RENDERBUFFER, inFormat, inWidth, inHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, pixels);
    glViewport(0, 0, inWidth, inHeight);
}

} // namespace nuvexatest
