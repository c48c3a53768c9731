#include "platform/d3d11/gl/States.h"

namespace d3d11 {
namespace {

// Each table is indexed by the enumeration it is named after.
constexpr GLenum kBlendOps[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
constexpr GLenum kBlends[] = {GL_ZERO,      GL_ONE,
                              GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                              GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                              GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                              GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR};
constexpr GLenum kComparisons[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
constexpr GLenum kStencilOps[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                  GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
constexpr GLint kAddressModes[] = {GL_CLAMP_TO_EDGE, GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_BORDER};

constexpr struct {
    GLint minification;
    GLint magnification;
} kFilters[] = {
    {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST}, {GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST},
    {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR},  {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
    {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},    {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
};

void Enable(GLenum inCapability, bool inOn)
{
    if (inOn)
        glEnable(inCapability);
    else
        glDisable(inCapability);
}

// The calls without a draw buffer set them all.
void Apply(const RenderTargetBlendDesc& inDesc, std::optional<GLuint> inDrawBuffer)
{
    const auto writes = [&](int inChannel) { return static_cast<GLboolean>(inDesc.writeMask >> inChannel & 1); };
    const GLenum colorOp = At(kBlendOps, inDesc.color.op), alphaOp = At(kBlendOps, inDesc.alpha.op);
    const GLenum colorSource = At(kBlends, inDesc.color.source), colorDest = At(kBlends, inDesc.color.dest);
    const GLenum alphaSource = At(kBlends, inDesc.alpha.source), alphaDest = At(kBlends, inDesc.alpha.dest);
    if (!inDrawBuffer) {
        Enable(GL_BLEND, inDesc.blendEnable);
        glBlendEquationSeparate(colorOp, alphaOp);
        glBlendFuncSeparate(colorSource, colorDest, alphaSource, alphaDest);
        glColorMask(writes(0), writes(1), writes(2), writes(3));
        return;
    }
    const GLuint buffer = *inDrawBuffer;
    if (inDesc.blendEnable)
        glEnablei(GL_BLEND, buffer);
    else
        glDisablei(GL_BLEND, buffer);
    glBlendEquationSeparatei(buffer, colorOp, alphaOp);
    glBlendFuncSeparatei(buffer, colorSource, colorDest, alphaSource, alphaDest);
    glColorMaski(buffer, writes(0), writes(1), writes(2), writes(3));
}

} // namespace

void Apply(const BlendDesc& inDesc)
{
    if (!inDesc.independentBlendEnable) {
        Apply(inDesc.renderTarget[0], std::nullopt);
        return;
    }
    for (GLuint buffer = 0; buffer < kBlendTargetSlots; ++buffer)
        Apply(inDesc.renderTarget[buffer], buffer);
}

void Apply(const DepthStencilDesc& inDesc, uint8_t inStencilRef)
{
    Enable(GL_DEPTH_TEST, inDesc.depthEnable);
    glDepthMask(inDesc.depthWrite);
    glDepthFunc(At(kComparisons, inDesc.depthFunc));

    Enable(GL_STENCIL_TEST, inDesc.stencilEnable);
    glStencilMask(inDesc.stencilWriteMask);
    glStencilFunc(At(kComparisons, inDesc.stencilFunc), inStencilRef, inDesc.stencilReadMask);
    glStencilOp(At(kStencilOps, inDesc.stencilFailOp), At(kStencilOps, inDesc.stencilDepthFailOp),
                At(kStencilOps, inDesc.stencilPassOp));
}

void Apply(const RasterizerDesc& inDesc)
{
    glPolygonMode(GL_FRONT_AND_BACK, inDesc.fillMode == FillMode::kSolid ? GL_FILL : GL_LINE);
    Enable(GL_CULL_FACE, inDesc.cullMode != CullMode::kNone);
    glCullFace(inDesc.cullMode == CullMode::kFront ? GL_FRONT : GL_BACK);
    Enable(GL_SCISSOR_TEST, inDesc.scissorEnable);
}

SamplerState::SamplerState(const SharedContext& inContext, const SamplerDesc& inDesc)
    : name(GLName::Create<glCreateSamplers, glDeleteSamplers>(inContext))
{
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, At(kFilters, inDesc.filter).minification);
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, At(kFilters, inDesc.filter).magnification);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, At(kAddressModes, inDesc.address[0]));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, At(kAddressModes, inDesc.address[1]));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, At(kAddressModes, inDesc.address[2]));
    // An extension before OpenGL 4.6; a driver without it filters trilinearly.
    if (inDesc.filter == Filter::kAnisotropic)
        DriverAccepts([&] {
            glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<GLfloat>(inDesc.maxAnisotropy));
        });
}

} // namespace d3d11
