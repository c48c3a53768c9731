/*
 * Ties OpenGL names to move-only C++ objects, so that each name is deleted once, by the call that
 * matches its kind. Moving leaves the source with name 0, which the destructor skips.
 */
#pragma once

#include "platform/glcontext/OpenGL.h"

#include <utility>

namespace NuvexaIF {

// Owns the name of one OpenGL object, or none. Its context must be current when it dies.
template <auto& kGenerate, auto& kDelete>
class GLObject {
public:
    static GLObject Create()
    {
        GLObject object;
        // The template parameters are references, so entry points that GLEW keeps in variables are
        // read at the call and must be loaded by then.
        kGenerate(1, &object.mName);
        return object;
    }

    GLObject() = default;
    GLObject(GLObject&& ioOther) noexcept : mName(std::exchange(ioOther.mName, 0)) {}
    // The parameter is taken by value: after the swap it holds the old name and deletes it on
    // return.
    GLObject& operator=(GLObject ioOther) noexcept
    {
        std::swap(mName, ioOther.mName);
        return *this;
    }
    ~GLObject()
    {
        if (mName != 0)
            kDelete(1, &mName);
    }

    explicit operator bool() const { return mName != 0; }
    GLuint Get() const { return mName; }

private:
    GLuint mName = 0;
};

using GLTexture = GLObject<glGenTextures, glDeleteTextures>;
using GLBuffer = GLObject<glGenBuffers, glDeleteBuffers>;
using GLFramebuffer = GLObject<glGenFramebuffers, glDeleteFramebuffers>;
using GLRenderbuffer = GLObject<glGenRenderbuffers, glDeleteRenderbuffers>;

// For the texture that is bound to the target.
inline void SetTextureSampling(GLenum inTarget, GLint inMinification, GLint inMagnification,
                               GLint inWrap = GL_CLAMP_TO_EDGE)
{
    // OpenGL's default minification filter expects mipmaps, and a texture without them would count
    // as incomplete.
    glTexParameteri(inTarget, GL_TEXTURE_MIN_FILTER, inMinification);
    glTexParameteri(inTarget, GL_TEXTURE_MAG_FILTER, inMagnification);
    for (const GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glTexParameteri(inTarget, axis, inWrap);
}

} // namespace NuvexaIF
