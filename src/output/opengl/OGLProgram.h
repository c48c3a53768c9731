#pragma once

#include "output/FrameLayout.h"
#include "platform/glcontext/OpenGL.h"

#include <map>
#include <memory>
#include <string>

namespace NuvexaIF {

// The planes take the units below this one.
inline constexpr GLint kLookupTextureUnit = kPlaneSamplerNames.size();

// A fragment program behind the fixed-function vertex stage, with its samplers tied to their units.
class OGLProgram {
public:
    // Null when the text does not compile or link.
    static std::unique_ptr<OGLProgram> BuildProgram(const std::string& inFragmentSource);
    ~OGLProgram();

    OGLProgram(const OGLProgram&) = delete;
    OGLProgram& operator=(const OGLProgram&) = delete;

    // A program that the driver will not validate is reported to the host, and clears glsupported.
    void Use();
    // Uses a conversion program, with the parameters of a frame laid out as given.
    void BindProgram(const LayerFrame& inFrame, const FrameLayout& inLayout);

private:
    OGLProgram() : mName(glCreateProgram()) {}

    bool ValidateProgram() const;
    // -1, which OpenGL ignores, for a uniform that the program does not use.
    GLint GetUniformLocation(const char* inName);

    const GLuint mName;
    bool mValidated = false;
    std::map<std::string, GLint, std::less<>> mUniformLocations;
};

} // namespace NuvexaIF
