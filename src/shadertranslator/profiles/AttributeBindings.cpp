#include "shadertranslator/profiles/AttributeBindings.h"

namespace NuvexaIF::shader {
namespace {

using enum RegisterType;

std::optional<Text> FindVertexBinding(TranslatorContext& ioContext, const RegisterEntry& inOutput,
                                      const AttributeBindings& inBindings)
{
    const RegisterType type = inOutput.reg.type;
    if (!Require(ioContext, type == kRasterizerOutput || type == kAttributeOutput || type == kOutput,
                 "unknown vertex shader attribute register"))
        return std::nullopt;

    const auto [usage, index] = GetOutputUsage(ioContext, inOutput);
    // clang-format off
    switch (usage) {
    case Usage::kPosition:  return Format(inBindings.position);
    case Usage::kPointSize: return Format(inBindings.pointSize);
    case Usage::kFog:       return Format(inBindings.fog);
    case Usage::kTexCoord:  return Format(inBindings.outputTexCoord, index);
    case Usage::kColor:     return index < 2 ? std::optional(Format(inBindings.outputColors[index])) : std::nullopt;
    default:                return std::nullopt;
    }
    // clang-format on
}

std::optional<Text> FindPixelBinding(TranslatorContext& ioContext, const RegisterEntry& inAttribute,
                                     const AttributeBindings& inBindings)
{
    const RegisterType type = inAttribute.reg.type;
    if (type == kColorOutput)
        return Format(ioContext.severalColorOutputs ? inBindings.indexedColor : inBindings.onlyColor,
                      inAttribute.reg.number);
    if (type == kDepthOutput)
        return Format(inBindings.depth);
    if (inAttribute.reg == kPixelPosition)
        return Format(inBindings.pixelPosition);
    if (!Require(ioContext, type == kInput || type == kTexture, "unknown pixel shader attribute register"))
        return std::nullopt;

    // Before version 1.4 a texture register is also written, so it is a variable that starts as its coordinate.
    if (inAttribute.usage == Usage::kTexCoord && IsAtLeast(ioContext, 1, 4))
        return Format(inBindings.inputTexCoord, inAttribute.usageIndex);
    if (inAttribute.usage == Usage::kColor && Require(ioContext, inAttribute.usageIndex < 2, "unsupported color index"))
        return Format(inBindings.inputColors[inAttribute.usageIndex]);
    return std::nullopt;
}

} // namespace

std::optional<Text> FindBinding(TranslatorContext& ioContext, const RegisterEntry& inAttribute,
                                const AttributeBindings& inBindings)
{
    return (IsPixelShader(ioContext) ? FindPixelBinding : FindVertexBinding)(ioContext, inAttribute, inBindings);
}

std::pair<Usage, int> GetOutputUsage(const TranslatorContext& inContext, const RegisterEntry& inOutput)
{
    const Register output = inOutput.reg;
    if (IsAtLeast(inContext, 3, 0))
        return {inOutput.usage, inOutput.usageIndex};
    if (output.type == kRasterizerOutput)
        return {output == kPositionOutput ? Usage::kPosition
                : output == kFogOutput    ? Usage::kFog
                                          : Usage::kPointSize,
                0};
    return {output.type == kAttributeOutput ? Usage::kColor : Usage::kTexCoord, output.number};
}

} // namespace NuvexaIF::shader
