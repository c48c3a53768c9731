// Whatever is translated without an error, the driver must accept.
#include "tests/shadertranslator/Mesa.h"

#include <random>

namespace NuvexaIF::shader {
namespace {

using std::string;

// Each declares and fills some registers of every kind.
const string kBeginnings[] = {
    "vs_1_1; ctab c0 4; dcl_position v0; mov oPos, v0;",
    "vs_2_x; ctab c0 4; def c1, 1, 2, 3, 4; dcl_position v0; dcl_color v1; mov oPos, v0;",
    "vs_3_0; ctab c0 4; dcl_position v0; dcl_position o0; dcl_fog o1; dcl_normal o2; mov o0, v0;",
    "ps_1_1; tex t0;",
    "ps_1_3; tex t0; texm3x3pad t1, t0; texm3x3pad t2, t0; texm3x2pad t1, t0;",
    "ps_1_4;",
    "ps_2_x; dcl t0; dcl v0; dcl_2d s0; dcl_cube s1;",
    "ps_3_0; ctab c0 4; dcl_texcoord v0; dcl_normal v1; dcl vPos; dcl_volume s0; dcl_cube s1;",
    "ps_3_0; defb b0, true; defi i0, 1, 2, 3, 4; dcl vFace; dcl_color1 v0; dcl_2d s0;",
};

// D stands for a destination, S for a source, and * for further statements.
const string kPatterns[] = {
    "mov D S",
    "mov D S",
    "add D S S",
    "mad D S S S",
    "rcp D S",
    "rsq D S",
    "dp3 D S S",
    "slt D S S",
    "exp D S",
    "log D S",
    "lit D S",
    "dst D S S",
    "lrp D S S S",
    "frc D S",
    "m4x4 D S S",
    "m3x2 D S S",
    "pow D S S",
    "crs D S S",
    "sgn D S S S",
    "nrm D S",
    "sincos D S",
    "sincos D S c0 c1",
    "mova D S",
    "mova a0 S",
    "cnd D S S S",
    "cmp D S S S",
    "dp2add D S S S",
    "dsx D S",
    "setp_gt p0 S S",
    "setp_le D S S",
    "texkill D",
    "tex D",
    "texld D S s0",
    "texldp D S s0",
    "texldb D S s1",
    "texldl D S s1",
    "texldd D S s0 S S",
    "texldd D S S S S",
    "texbem t3 S",
    "texbeml D t0",
    "texm3x2tex t3 S",
    "texm3x3 D t0",
    "texm3x3tex t3 t0; tex t3",
    "texm3x3spec t3 t0 S",
    "texm3x3vspec D t0",
    "if S; *; else; *; endif",
    "if_ne S S; *; endif",
    "rep S; *; endrep",
    "rep i0; break_eq S S; breakp S; endrep",
    "loop aL i0; *; endloop",
    "call l0; ret; label l0; *",
    "callnz l0 S; ret; label l0; *",
    "call l0",
    "ret",
    "nop",
    "*; *",
};

// Repeats act as weights: r0 holds 5 of the 33 places, r1 two and every other register one.
// Sources and destinations share the list, so a pattern can also write an input or read an output.
const string kRegisters[] = {"r0", "r0",  "r0",  "r0",  "r0",  "r1",   "r1",   "c0",     "c1",      "c2",    "v0",
                             "v1", "t0",  "t3",  "a0",  "i0",  "b0",   "p0",   "aL",     "s0",      "l0",    "o1",
                             "o2", "oD0", "oD2", "oC0", "oC1", "oFog", "oPts", "oDepth", "oDepth1", "vFace", "vPos"};

// Writes random assembly by expanding patterns. The generator keeps its default seed, so one build
// makes the same series of shaders from each new object.
class ShaderMaker {
public:
    // The two moves give r0 and r1 a value before the random statement can read them.
    string Make() { return Pick(kBeginnings) + "mov r0, c0; mov r1, c1;" + Statement(); }

private:
    // The length is deduced, so a braced list of literals can be passed as well as a named array.
    // Such a list ends with the call's full expression, which is why the choice is returned as a
    // copy.
    template <size_t kCount>
    string Pick(const string (&inChoices)[kCount])
    {
        return inChoices[mRandom() % kCount];
    }

    // Picks in about one of four calls and is empty otherwise. A modifier that fills two places of
    // a list of four thus appears about once in eight calls.
    template <size_t kCount>
    string Sometimes(const string (&inChoices)[kCount])
    {
        return mRandom() % 4 == 0 ? Pick(inChoices) : "";
    }

    // A destination is a register with an optional mask, such as r0.xy. A source can also have a
    // prefix, a modifier and an index, as in -c1_abs[a0.x].zxy.
    string Operand(bool inDestination)
    {
        string text = inDestination ? "" : Sometimes({"-", "-", "!", "1-"});
        text += Pick(kRegisters);
        if (inDestination)
            return text + Pick({"", "", ".x", ".w", ".xy", ".xyz", ".yw"});
        text += Sometimes({"_abs", "_abs", "_bx2"});
        // The lowercase c is found in c0 to c2 and in vFace, so these can get an index; oC0 with
        // its capital cannot.
        text += text.find('c') == string::npos ? "" : Sometimes({"[a0.x]", "[a0.y]", "[aL.x]"});
        return text + Pick({"", ".x", ".w", ".zxy"});
    }

    // Expands one pattern and calls itself for a star. The 56 patterns hold 9 stars, so a
    // statement leads to about 0.16 further ones on average and the recursion dies out.
    string Statement()
    {
        string text;
        string pattern = Pick(kPatterns);
        // A modifier goes on the instruction name when the first operand is a destination: "mov D
        // S" can become "mov_sat D S". The first test also keeps out "nop", where both searches
        // give npos and an insertion there would throw.
        if (pattern.find(" D") != string::npos && pattern.find(" D") == pattern.find(' '))
            pattern.insert(pattern.find(' '), Sometimes({"_sat", "_sat", "_x2", "_pp"}));
        // The expansion goes to a separate string, so the D of a register such as oD0 is not taken
        // for a placeholder.
        for (size_t i = 0; i < pattern.size(); ++i) {
            const char letter = pattern[i];
            text += letter == '*'                    ? Statement()
                    : letter == 'D' || letter == 'S' ? Operand(letter == 'D')
                                                     : string{letter};
        }
        return text;
    }

    std::mt19937 mRandom;
};

using RandomShaders = MesaTest;

TEST_F(RandomShaders, AreRefusedOrCompile)
{
    for (const char* profile : {"glsl", "arb1"}) {
        // A new maker restarts the series, so both profiles are offered the same shaders in the
        // same order.
        ShaderMaker maker;
        // Only accepted shaders count towards the 1000. The first failure ends the loop, and since
        // HasFailure stays true, it also keeps the second profile from starting.
        for (int accepted = 0, tried = 0; accepted < 1000 && !HasFailure(); ++tried) {
            // Without this limit the loop would not end if the translator refused everything. It
            // demands that about one shader in a hundred is accepted.
            ASSERT_LT(tried, 100'000) << "too few shaders are translated";
            const string assembly = maker.Make();
            const Translation translation = Translate(profile, Assemble(assembly));
            if (!translation->output)
                continue;
            ++accepted;
            EXPECT_EQ(Compile(*translation), "") << assembly << "\n" << translation->output;
        }
    }
}

} // namespace
} // namespace NuvexaIF::shader
