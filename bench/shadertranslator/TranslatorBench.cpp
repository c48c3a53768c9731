// The time that one instruction takes in shaders of 100 to 10,000 of them. The aim is that it does not grow.
#include "shadertranslator/ShaderTranslator.h"
#include "tests/shadertranslator/assembler/Assembler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Every fourth instruction brings a new constant, so the lists grow with the shader.
nuvexatest::Tokens MakeShader(int inInstructions)
{
    std::string text = "vs_2_0; dcl_position v0;";
    for (int i = 0; i < inInstructions / 4; ++i) {
        text += "mad r0, v0, c" + std::to_string(i) + ".wzyx, -v0;";
        text += "dp3_sat r1.xy, r0, r0_abs; m4x4 r2, r0, c0; lrp oPos, r0, r1, r2;";
    }
    return nuvexatest::Assemble(text);
}

double NanosecondsPerInstruction(const char* inProfile, int inInstructions)
{
    using namespace NuvexaIF::shader;
    constexpr int kRuns = 15;
    const nuvexatest::Tokens tokens = MakeShader(inInstructions);
    auto best = std::chrono::duration<double, std::nano>::max();
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const ShaderParseResult* result =
            ParseShaderBytecode(inProfile, tokens.data(), tokens.size() * sizeof tokens[0]);
        if (!result->errors.empty())
            std::exit(EXIT_FAILURE);
        FreeShaderParseResult(result);
        best = std::min<decltype(best)>(best, std::chrono::steady_clock::now() - start);
    }
    return best.count() / inInstructions;
}

} // namespace

int main()
{
    for (const char* profile : {"d3d", "glsl", "arb1"}) {
        const double small = NanosecondsPerInstruction(profile, 100);
        const double medium = NanosecondsPerInstruction(profile, 1'000);
        const double large = NanosecondsPerInstruction(profile, 10'000);
        std::printf("translator, %s: %.0f, %.0f and %.0f ns an instruction at 100, 1,000 and 10,000: ratio %.2f\n",
                    profile, small, medium, large, large / small);
    }
}
