#pragma once

#include "platform/glcontext/GLContext.h"
#include "tests/shadertranslator/Translation.h"

#include <array>
#include <map>

namespace NuvexaIF::shader {

using Vector = std::array<float, 4>;

// What a shader is given. Whatever is left out is 0.
struct ShaderInputs {
    std::map<int, Vector> floats;
    std::map<int, std::array<int, 4>> integers;
    std::map<int, bool> booleans;
    std::map<int, Vector> coordinates;
    Vector bumpMatrix{};
    Vector bumpLuminance{};
    std::vector<ShaderSamplerMap> samplerMap;
};

// The colour of the pixel that a shader has discarded.
inline constexpr Vector kUndrawn{-9, -9, -9, -9};

// Runs translations on the machine's OpenGL. Every sampler has a texture whose texels tell where they are: a 2D or
// volume texture gives (column, row, slice, 1) in 4 steps to a side, plus (0, 0, 0, level); a cube gives its face.
class MesaTest : public testing::Test {
protected:
    void SetUp() override;

    // The driver's complaint, or nothing.
    std::string Compile(const ShaderParseResult& inTranslation);

    // The colour that a pixel shader draws, or the first texture coordinate of a vertex shader, which must pass its
    // first input on as the position.
    Vector Run(const char* inProfile, const std::string& inAssembly, const ShaderInputs& inInputs);

private:
    std::unique_ptr<platform::GLContext> mContext;
};

inline auto IsCloseTo(const Vector& inExpected, float inTolerance = 1e-3f)
{
    return testing::Pointwise(testing::FloatNear(inTolerance), inExpected);
}

} // namespace NuvexaIF::shader
