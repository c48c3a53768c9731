#include "tests/shadertranslator/Mesa.h"

#include "platform/glcontext/OpenGL.h"
#include "tests/support/OffscreenTarget.h"

#include <cstring>

namespace NuvexaIF::shader {
namespace {

constexpr int kTextureUnits = 4;
constexpr int kTextureSize = 4;

bool IsGLSL(const ShaderParseResult& inTranslation)
{
    return inTranslation.profile == std::string_view("glsl");
}

bool IsPixel(const ShaderParseResult& inTranslation)
{
    return inTranslation.shaderType == ShaderType::kPixel;
}

template <typename Value>
Value ValueAt(const std::map<int, Value>& inValues, int inIndex)
{
    return inValues.contains(inIndex) ? inValues.at(inIndex) : Value{};
}

void MakeTexture(GLenum inTarget)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(inTarget, texture);
    glTexParameteri(inTarget, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(inTarget, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    for (int level = 0, size = kTextureSize; size > 0; ++level, size /= 2) {
        std::vector<Vector> texels;
        for (int i = 0; i < size * size * size; ++i)
            texels.push_back({float(i % size), float(i / size % size), float(i / size / size), 1.f + level});
        if (inTarget == GL_TEXTURE_2D)
            glTexImage2D(inTarget, level, GL_RGBA32F, size, size, 0, GL_RGBA, GL_FLOAT, texels.data());
        if (inTarget == GL_TEXTURE_3D)
            glTexImage3D(inTarget, level, GL_RGBA32F, size, size, size, 0, GL_RGBA, GL_FLOAT, texels.data());
        for (int face = 0; inTarget == GL_TEXTURE_CUBE_MAP && face < 6; ++face) {
            std::ranges::fill(texels, Vector{float(face), 0, 0, 1.f + level});
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, GL_RGBA32F, size, size, 0, GL_RGBA, GL_FLOAT,
                         texels.data());
        }
    }
}

std::string AttachShader(GLuint inProgram, GLenum inStage, const char* inText)
{
    const GLuint shader = glCreateShader(inStage);
    glShaderSource(shader, 1, &inText, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    char log[1024] = "";
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glAttachShader(inProgram, shader);
    glDeleteShader(shader);
    return compiled ? "" : log;
}

std::string UseGLSL(const ShaderParseResult& inTranslation)
{
    const GLuint program = glCreateProgram();
    const bool pixel = IsPixel(inTranslation);
    std::string complaint = AttachShader(program, pixel ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER, inTranslation.output);
    if (!pixel)
        AttachShader(program, GL_FRAGMENT_SHADER, "void main() { gl_FragColor = gl_TexCoord[0]; }");
    glBindAttribLocation(program, 0, "vs_v0");
    glLinkProgram(program);

    GLint linked = 0;
    char log[1024] = "";
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glUseProgram(linked ? program : 0);
    glDeleteProgram(program);
    return linked ? "" : complaint + log;
}

std::string LoadProgram(GLenum inTarget, const char* inText)
{
    // A new object each time, because Mesa has crashed on drawing with one that was loaded again.
    const GLuint program = inTarget;
    glDeleteProgramsARB(1, &program);
    glBindProgramARB(inTarget, program);
    glEnable(inTarget);
    glProgramStringARB(inTarget, GL_PROGRAM_FORMAT_ASCII_ARB, std::strlen(inText), inText);
    const bool loaded = platform::GetGLInteger(GL_PROGRAM_ERROR_POSITION_ARB) == -1;
    return loaded ? "" : "refused: " + std::string(platform::GetGLString(GL_PROGRAM_ERROR_STRING_ARB));
}

std::string UseARB(const ShaderParseResult& inTranslation)
{
    if (IsPixel(inTranslation))
        return LoadProgram(GL_FRAGMENT_PROGRAM_ARB, inTranslation.output);
    LoadProgram(GL_FRAGMENT_PROGRAM_ARB, "!!ARBfp1.0 MOV result.color, fragment.texcoord[0]; END");
    return LoadProgram(GL_VERTEX_PROGRAM_ARB, inTranslation.output);
}

// Hands out the places of the uniforms, as a caller works them out from the result's lists.
class UniformWriter {
public:
    explicit UniformWriter(const ShaderParseResult& inTranslation) : mTranslation(inTranslation) {}

    static GLint Find(const std::string& inName)
    {
        return glGetUniformLocation(platform::GetGLInteger(GL_CURRENT_PROGRAM), inName.c_str());
    }

    GLint Next(const std::string& inType)
    {
        const std::string kind = IsPixel(mTranslation) ? "ps" : "vs";
        return Find(kind + "_uniforms_" + inType + "[" + std::to_string(mCounts[inType]++) + "]");
    }

    void AddFloats(const Vector& inValue)
    {
        const GLenum target = IsPixel(mTranslation) ? GL_FRAGMENT_PROGRAM_ARB : GL_VERTEX_PROGRAM_ARB;
        if (IsGLSL(mTranslation))
            glUniform4fv(Next("vec4"), 1, inValue.data());
        else
            glProgramLocalParameter4fvARB(target, mCounts["local"]++, inValue.data());
    }

private:
    const ShaderParseResult& mTranslation;
    std::map<std::string, int> mCounts;
};

void SetDefinedArray(const ShaderParseResult& inTranslation, const ShaderUniform& inArray)
{
    for (const ShaderConstant& constant : inTranslation.constants) {
        const std::string element = inArray.name + ("[" + std::to_string(constant.index - inArray.index) + "]");
        if (constant.type == DataType::kFloat && IsGLSL(inTranslation))
            glUniform4fv(UniformWriter::Find(element), 1, std::bit_cast<Vector>(constant.bits).data());
    }
}

void SetInputs(const ShaderParseResult& inTranslation, const ShaderInputs& inInputs)
{
    UniformWriter writer(inTranslation);
    for (const ShaderUniform& uniform : inTranslation.uniforms) {
        if (uniform.constant)
            SetDefinedArray(inTranslation, uniform);
        else if (uniform.type == DataType::kInteger)
            glUniform4iv(writer.Next("ivec4"), 1, ValueAt(inInputs.integers, uniform.index).data());
        else if (uniform.type == DataType::kBoolean)
            glUniform1i(writer.Next("bool"), ValueAt(inInputs.booleans, uniform.index));
        else
            for (int i = 0; i < std::max(uniform.arrayCount, 1); ++i)
                writer.AddFloats(ValueAt(inInputs.floats, uniform.index + i));
    }
    for (const ShaderSampler& sampler : inTranslation.samplers) {
        if (IsGLSL(inTranslation))
            glUniform1i(UniformWriter::Find(sampler.name), sampler.index);
        if (sampler.bumpEnvironment) {
            writer.AddFloats(inInputs.bumpMatrix);
            writer.AddFloats(inInputs.bumpLuminance);
        }
    }
    for (int unit = 0; unit < kTextureUnits; ++unit)
        glMultiTexCoord4fv(GL_TEXTURE0 + unit, ValueAt(inInputs.coordinates, unit).data());
}

} // namespace

void MesaTest::SetUp()
{
    mContext = platform::GLContext::Create(platform::GLProfile::kCompatibility);
    ASSERT_TRUE(mContext && mContext->MakeCurrent());
    ASSERT_EQ(platform::GLContext::LoadEntryPoints(), std::nullopt);

    nuvexatest::BindOffscreenTarget(GL_RGBA32F, 1, 1);
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        std::ranges::for_each(std::array{GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP}, MakeTexture);
    }
}

std::string MesaTest::Compile(const ShaderParseResult& inTranslation)
{
    glUseProgram(0);
    glDisable(GL_VERTEX_PROGRAM_ARB);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    return IsGLSL(inTranslation) ? UseGLSL(inTranslation) : UseARB(inTranslation);
}

Vector MesaTest::Run(const char* inProfile, const std::string& inAssembly, const ShaderInputs& inInputs)
{
    const Translation translation = Translate(inProfile, Assemble(inAssembly), {}, inInputs.samplerMap);
    const std::string complaint = translation->output ? Compile(*translation) : DescribeErrors(translation->errors);
    if (!complaint.empty()) {
        ADD_FAILURE() << complaint << "\n" << (translation->output ? translation->output : "");
        return {};
    }
    SetInputs(*translation, inInputs);
    glClearBufferfv(GL_COLOR, 0, kUndrawn.data());
    glRectf(-2, -2, 3, 4);
    Vector color{};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, color.data());
    return color;
}

} // namespace NuvexaIF::shader
