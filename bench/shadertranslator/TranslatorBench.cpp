// Whether the time of a translation grows linearly with the shader's length.
#include "bench/support/Report.h"
#include "shadertranslator/ShaderTranslator.h"
#include "tests/shadertranslator/assembler/Assembler.h"

namespace {

// Every fourth instruction brings a new constant, so the lists grow with the shader.
nuvexatest::Tokens MakeShader(int inInstructions)
{
    std::string text = "vs_2_0; dcl_position v0;";
    // Each turn adds four instructions and one constant: 100 instructions take 25 turns and name
    // c0 to c24.
    for (int i = 0; i < inInstructions / 4; ++i) {
        text += "mad r0, v0, c" + std::to_string(i) + ".wzyx, -v0;";
        text += "dp3_sat r1.xy, r0, r0_abs; m4x4 r2, r0, c0; lrp oPos, r0, r1, r2;";
    }
    return nuvexatest::Assemble(text);
}

void Translate(const char* inProfile, const nuvexatest::Tokens& inTokens, int inTimes)
{
    using namespace NuvexaIF::shader;
    for (int i = 0; i < inTimes; ++i) {
        // The length is given in bytes, not in tokens.
        const ShaderParseResult* result =
            ParseShaderBytecode(inProfile, inTokens.data(), inTokens.size() * sizeof inTokens[0]);
        // A shader that is refused could end early and look fast, so an error ends the program.
        if (!result->errors.empty())
            std::exit(EXIT_FAILURE);
        FreeShaderParseResult(result);
    }
}

} // namespace

int main()
{
    using namespace nuvexatest;
    constexpr int kRuns = 21, kShort = 100, kLong = 10'000;
    const Tokens shortShader = MakeShader(kShort), longShader = MakeShader(kLong);

    Report report;
    for (const char* profile : {"d3d", "glsl", "arb1"}) {
        // Both sides translate 10,000 instructions in all, so linear growth gives a ratio near 1.
        // Quadratic growth would give about 10,000² / (100 * 100²) = 100, far above the limit.
        const Comparison times = Compare(
            kRuns, [&](int) { Translate(profile, longShader, 1); },
            [&](int) { Translate(profile, shortShader, kLong / kShort); });
        report.AtMost(std::string("Translate 10,000 instructions to ") + profile + ", against 100 times 100",
                      Ratio(times), 1.5);
    }
    return report.GetExitCode();
}
