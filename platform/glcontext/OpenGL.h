#pragma once

// The OpenGL declarations. Call nothing newer than OpenGL 1.1 before GLContext::LoadEntryPoints has succeeded.
#define GLEW_NO_GLU
#include <GL/glew.h>

#include <string_view>

namespace platform {

// Empty when the driver has no such text.
inline std::string_view GetGLString(GLenum inName)
{
    const GLubyte* text = glGetString(inName);
    return text ? reinterpret_cast<const char*>(text) : "";
}

inline GLint GetGLInteger(GLenum inName)
{
    GLint value = 0;
    glGetIntegerv(inName, &value);
    return value;
}

} // namespace platform
