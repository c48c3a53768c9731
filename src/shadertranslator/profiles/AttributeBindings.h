#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

namespace NuvexaIF::shader {

// What an OpenGL language calls the fixed inputs and outputs. Those with an index are formats for it.
struct AttributeBindings {
    // Outputs of a vertex shader.
    const char* position;
    const char* pointSize;
    const char* fog;
    std::array<const char*, 2> outputColors;
    const char* outputTexCoord;

    // Inputs and outputs of a pixel shader.
    std::array<const char*, 2> inputColors;
    const char* inputTexCoord;
    const char* pixelPosition;
    const char* onlyColor;
    const char* indexedColor;
    const char* depth;
};

// For any attribute but a vertex shader's inputs and vFace. None when OpenGL has nothing that matches.
std::optional<Text> FindBinding(TranslatorContext& ioContext, const RegisterEntry& inAttribute,
                                const AttributeBindings& inBindings);

// The usage of a vertex shader's output, also before version 3.0, where the register alone says it.
std::pair<Usage, int> GetOutputUsage(const TranslatorContext& inContext, const RegisterEntry& inOutput);

} // namespace NuvexaIF::shader
