/*
 * Leads from assembled tokens to an owned translation and a readable list of its errors. Translate
 * hands the tokens to the parser and ties the result to the function that frees it, so copies can
 * be shared and the last one cleans up. DescribeErrors gives an empty string for no errors, which
 * lets one comparison check for success and show what went wrong.
 */
#pragma once

#include "shadertranslator/ShaderTranslator.h"
#include "tests/shadertranslator/assembler/Assembler.h"

#include <gmock/gmock.h>

#include <memory>

namespace NuvexaIF::shader {

using nuvexatest::Assemble;
using nuvexatest::Tokens;

// The order matters: the test of the highest models lists its numbers by it.
inline constexpr const char* kAllProfiles[] = {"d3d", "bytecode", "glsl", "glsl120", "arb1", "nv2", "nv3", "nv4"};

using Translation = std::shared_ptr<const ShaderParseResult>;

inline Translation Translate(const char* inProfile, const Tokens& inTokens,
                             std::span<const ShaderSwizzle> inSwizzles = {},
                             std::span<const ShaderSamplerMap> inSamplerMap = {})
{
    return {
        ParseShaderBytecode(inProfile, inTokens.data(), inTokens.size() * sizeof(uint32_t), inSwizzles, inSamplerMap),
        FreeShaderParseResult};
}

// As "position: message" or "file:line: message", between bars.
inline std::string DescribeErrors(std::span<const ShaderError> inErrors)
{
    std::string text;
    for (const ShaderError& error : inErrors) {
        // A null file name is left out, as in "-3: Out of memory", where -3 is the position.
        text += (text.empty() ? "" : " | ") + (error.fileName ? error.fileName + std::string(":") : "");
        text += std::to_string(error.position) + ": " + error.message;
    }
    return text;
}

} // namespace NuvexaIF::shader
