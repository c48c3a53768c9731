/*
 * Builds a fragment program, ties its samplers to texture units, and then feeds it the parameters
 * of each frame. BuildProgram sets what stays the same for the program's lifetime; BindProgram
 * goes through Use and sets what depends on the frame, so it has to be called again when the frame
 * changes.
 */
#include "output/opengl/OGLProgram.h"

#include "output/NXDevice.h"
#include "output/SurfaceRenderThread.h"

namespace NuvexaIF {

std::unique_ptr<OGLProgram> OGLProgram::BuildProgram(const std::string& inFragmentSource)
{
    std::unique_ptr<OGLProgram> program(new OGLProgram);
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    const char* source = inFragmentSource.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    glAttachShader(program->mName, shader);
    glDeleteShader(shader); // it now lives as long as the program
    glLinkProgram(program->mName);

    GLint linked = GL_FALSE;
    glGetProgramiv(program->mName, GL_LINK_STATUS, &linked);
    // The compile status is not asked for, since a shader that failed to compile makes the link
    // fail too. Returning here deletes the program object through the destructor.
    if (!linked)
        return nullptr;

    // glUniform calls write to the program in use, and the values stay with it, so the units need
    // setting only this once.
    glUseProgram(program->mName);
    for (GLint unit = 0; const char* sampler : kPlaneSamplerNames)
        glUniform1i(program->GetUniformLocation(sampler), unit++);
    glUniform1i(program->GetUniformLocation("lookuptable"), kLookupTextureUnit);
    glUniform1f(program->GetUniformLocation("rgbScale"), kLookupScale);
    glUniform1f(program->GetUniformLocation("rgbOffset"), kLookupOffset);
    return program;
}

OGLProgram::~OGLProgram()
{
    glDeleteProgram(mName);
}

void OGLProgram::Use()
{
    glUseProgram(mName);
    // Validation judges the program against the OpenGL state of the moment, so it waits for the
    // first use. After a success it is not repeated.
    if (!mValidated)
        mValidated = ValidateProgram();
}

void OGLProgram::BindProgram(const LayerFrame& inFrame, const FrameLayout& inLayout)
{
    Use();
    const auto width = static_cast<float>(inLayout.planes.front().width);
    const auto height = static_cast<float>(inLayout.planes.front().height);
    glUniform2f(GetUniformLocation("inverseTextureStep"), width, height);
    glUniform2f(GetUniformLocation("textureStep"), 1 / width, 1 / height);
    const auto [normalizedWidth, normalizedHeight] = inLayout.GetNormalizedSize();
    glUniform2f(GetUniformLocation("normalizedSize"), normalizedWidth, normalizedHeight);
    glUniform2f(GetUniformLocation("inverseNormalizedSize"), 1 / normalizedWidth, 1 / normalizedHeight);
    glUniform2fv(GetUniformLocation("chromaScale"), 1, inLayout.chromaScale.data());

    const YUVMatrix& matrix = GetYUVMatrix(inFrame.header->pixelFormat);
    glUniform3fv(GetUniformLocation("stdR"), 1, matrix.red.data());
    glUniform3fv(GetUniformLocation("stdG"), 1, matrix.green.data());
    glUniform3fv(GetUniformLocation("stdB"), 1, matrix.blue.data());
    glUniform3fv(GetUniformLocation("stdBias"), 1, matrix.bias.data());
    glUniform1f(GetUniformLocation("srcAlpha"), inFrame.opacity);
    glUniform1f(GetUniformLocation("straightAlpha"), inFrame.straightAlpha ? 1 : 0);
}

bool OGLProgram::ValidateProgram() const
{
    GLint valid = GL_FALSE;
    glValidateProgram(mName);
    glGetProgramiv(mName, GL_VALIDATE_STATUS, &valid);
    if (valid)
        return true;

    // Zero-filled, so that the text ends even if the driver writes nothing.
    std::array<char, 4096> log{};
    glGetProgramInfoLog(mName, log.size(), nullptr, log.data());
    PostStatusTextLater(std::string("glLinkProgram: ") + log.data() + "\r\n");
    glsupported = false;
    return false;
}

GLint OGLProgram::GetUniformLocation(const char* inName)
{
    // Missing uniforms are stored too, as -1, so the driver is asked once for each name. Locations
    // hold because the program is linked only in BuildProgram.
    auto found = mUniformLocations.find(std::string_view(inName));
    if (found == mUniformLocations.end())
        found = mUniformLocations.emplace(inName, glGetUniformLocation(mName, inName)).first;
    return found->second;
}

} // namespace NuvexaIF
