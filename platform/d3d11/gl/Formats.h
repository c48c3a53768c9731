#pragma once

#include "platform/d3d11/Descriptions.h"
#include "platform/glcontext/OpenGL.h"

namespace d3d11 {

// How OpenGL stores and transfers a DXGI format.
struct FormatInfo {
    bool IsDepth() const { return layout == GL_DEPTH_COMPONENT || layout == GL_DEPTH_STENCIL; }
    // The format of a view of a texture in this format, or DXGI_FORMAT_UNKNOWN where there can be no such view. A
    // depth format with a type can only be drawn into; stored without a type, it can also be sampled.
    DXGI_FORMAT GetShaderViewFormat() const;
    DXGI_FORMAT GetDepthViewFormat() const;

    DXGI_FORMAT format;
    GLenum internalFormat;
    GLenum layout;
    GLenum type;
    uint32_t components;
    uint32_t bytesPerTexel;
    uint32_t support; // FormatSupport bits that OpenGL 4.5 guarantees
};

// Null for a format that no texture or vertex element can have.
const FormatInfo* FindFormat(DXGI_FORMAT inFormat);

} // namespace d3d11
