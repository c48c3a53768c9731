/*
 * Feeds the shader translator faulty input and compares the errors that come back, with their byte
 * positions, as one line of text. Small faults are written as assembly in a table, next to a
 * profile and the expected errors, and streams that are cut short are given as tokens. For
 * constant tables and preshaders a sound block is built and one token of it is replaced at a time,
 * so that an error can be traced to that token.
 */
#include "tests/shadertranslator/Fixtures.h"

namespace NuvexaIF::shader {
namespace {

using nuvexatest::Comment;
using nuvexatest::Raw;
using std::string;

string Repeat(const string& inText, int inCount)
{
    // The recursion ends at exactly 0, so the count must not be negative.
    return inCount == 0 ? "" : inText + Repeat(inText, inCount - 1);
}

string ErrorsOf(const char* inProfile, const Tokens& inTokens)
{
    const Translation result = Translate(inProfile, inTokens);
    // A translation gives either errors or an output, not both and not neither.
    EXPECT_EQ(result->errors.empty(), result->output != nullptr);
    return DescribeErrors(result->errors);
}

// One row of the table. Several errors may be expected from one shader, since translation can go
// on after the first.
struct Fault {
    const char* profile;
    // The first word is the version, and the statements follow, parted by semicolons. A raw
    // statement puts its tokens into the stream as they stand.
    string assembly;
    // The errors are joined by " | ", each behind its position in bytes. The version token is at 0
    // and the first instruction at 4. In "mov r0, r3; mov r0, r3" the second mov is at 16 and its
    // source ends at 28; sixteen "rep i0" of 8 bytes put the next statement at 4 + 16 * 8 = 132.
    // Errors that are not tied to a token have -1 or -2.
    string errors;
};

// clang-format off
const Fault kFaults[] = {
    {"GLSL", "vs_1_1", "-2: Profile 'GLSL' is unknown or unsupported"},
    {"d3d", "ps_4_1", "0: Shader Model 4.1 is currently unsupported."},
    {"d3d", "vs_1_1; raw 0xFFFF 97", "4: end token before end of stream | 8: unknown token (0x61)"},
    {"d3d", "vs_1_1; phase", "4: phase token only available in 1.4 pixel shaders"},
    {"d3d", "vs_2_0; raw 0x01000031 0", "4: Unknown opcode."},
    {"d3d", "vs_2_0; raw 0x0005FFFE", "4: Corrupted or truncated shader"},
    {"d3d", "vs_2_0; raw 0x01000000 0", "4: wrong token count (1, not 2) for opcode 'NOP'."},
    {"d3d", "vs_1_1; raw 0x81000000", "4: instruction token high bit must be zero. | 4: instruction token count must be zero"},
    {"d3d", "vs_2_0; +nop", "4: coissue instruction on non-pixel shader | 4: coissue instruction in Shader Model >= 2.0"},
    {"d3d", "vs_2_0; dsx r0, c0", "4: opcode 'DSX' not available in this shader type."},
    {"d3d", "ps_1_1; mov r1, c0", "-1: r0 (pixel shader 1.x color output) never written to"},

    // Parameters report the position after their token.
    {"d3d", "vs_2_0; mov r0, r3; mov r0, r3", "16: Temp register r3 used uninitialized | 28: Temp register r3 used uninitialized"},
    {"d3d", "vs_2_0; mov 0x000F4000, c0", "12: Reserved bit #1 in destination token must be zero | 12: Reserved bit #2 in destination token must be one"},
    {"d3d", "ps_2_0; mov_x2 r0, c0", "12: Result shift scale in pixel shader version >= 2.0"},
    {"d3d", "ps_2_0; mov_centroid r0, c0", "12: Centroid modifier not allowed here"},
    {"d3d", "vs_2_0; mov r0, c0_bx2", "16: illegal source mod for this Shader Model."},
    {"d3d", "vs_2_0; mov r0, c0[a0.xy]", "20: relative address needs replicate swizzle"},
    {"d3d", "vs_2_0; mov r0, c0[r0.x]", "20: invalid register for relative address"},
    {"d3d", "vs_2_x; mov (c0) r0, c0", "20: Predicated instruction but not predicate register!"},
    {"d3d", "vs_2_0; mov oPos3, c0", "4: Unknown destination register type."},
    {"d3d", "ps_3_0; mov r0, vPos2", "4: Unknown source register type."},
    {"glsl", "vs_2_0; mov r0, c0[a0.x]", "20: relative addressing unsupported without a CTAB"},
    {"glsl", "vs_2_0; ctab b0 4; mov r0, c0[a0.x]", "124: relative addressing of indeterminate array"},

    {"d3d", "vs_2_0; nop; def c0, 0, 0, 0, 0", "8: DEF token must come before any instructions"},
    {"d3d", "vs_2_0; defi c0, 0, 0, 0, 0", "12: DEFI using non-CONSTING register | 4: DEFI token using invalid register"},
    {"d3d", "vs_3_0; raw 0x0200001F 0x8000000E 0x900F0000", "4: unknown DCL usage"},
    {"d3d", "ps_2_0; dcl s0", "16: unknown sampler texture type"},
    {"d3d", "vs_3_0; mov o0, c0", "-1: vs_3 can't use output registers without declaring them first."},
    {"d3d", "vs_2_0; rcp r0, c0", "4: RCP without replicate swizzzle"},
    {"d3d", "vs_2_0; m3x2 r0, c0, c1", "4: M3X2 writemask must be .xy"},
    {"d3d", "vs_2_0; sincos r0.x, c0.x, c1, c1", "4: SINCOS src1 and src2 must be different registers"},
    {"d3d", "ps_1_2;" + Repeat("cmp r0, c0, c1, c2;", 4), "64: only 3 CMP instructions allowed in this shader model"},
    {"d3d", "ps_1_1; texm3x2tex t1, t0; mov r0, t1", "4: TEXM3X2TEX opcode without matching TEXM3X2PAD"},
    {"d3d", "ps_2_0; dcl_2d s0; texld r0, c0.x, s0", "16: TEXLD src0 must not swizzle"},

    {"d3d", "vs_2_0; else; endif; endrep", "4: ELSE without IF | 8: ENDIF without IF | 12: ENDREP without REP"},
    {"d3d", "vs_2_0; if b0.x; else; else; endif", "16: ELSE without IF"},
    {"d3d", "vs_2_0; loop aL, i0; if b0.x; endloop", "24: ENDLOOP without LOOP | 28: LOOP without ENDLOOP | 28: IF without ENDIF"},
    {"d3d", "vs_2_0; rep i0; ret", "12: REP without ENDREP"},
    {"d3d", "vs_2_x; break", "4: BREAK outside LOOP/ENDLOOP or REP/ENDREP"},
    {"d3d", "vs_2_x; if_ctl7 c0.x, c0.x; endif", "4: unknown comparison control"},
    {"d3d", "vs_2_0; ret; label l20", "8: label register number must be <= 15"},
    {"d3d", "vs_2_0; loop aL, i0; call l3; endloop; call l3", "28: CALL to this label must not be wrapped in LOOP/ENDLOOP"},
    {"nv2", "vs_2_0;" + Repeat("rep i0;", 16) + "if b0.x;" + Repeat("endrep;", 16), "132: Flow control is nested too deeply"},

    {"glsl", "vs_2_0; def c0, 0, inf, 0, 0", "4: constant is not a finite number"},
    {"arb1", "vs_2_0; def c0, nan, 0, 0, 0", "4: constant is not a finite number"},
    {"glsl", "vs_2_0; call l1", "-1: CALL to undefined label l1"},
    {"glsl", "vs_2_0; call l0; ret; label l0; call l1; ret; label l1; call l0; ret", "-1: a subroutine calls itself"},
    {"glsl", "vs_2_0; def c0, 0, 0, 0, 0; def c0, 1, 1, 1, 1", "-1: a constant is defined twice"},
    {"glsl", "vs_2_0; ctab c0 4; ctab c0 2; add r0, c0[a0.x], c3[a0.x]", "-1: two indexed arrays begin at c0"},
    {"glsl", "vs_2_0; mov r0, aL", "4: MOV cannot read aL like this in glsl profile"},
    {"glsl", "ps_2_x; mov r0, c0; texkill (p0) r0", "16: predicated destinations unsupported"},
    {"glsl", "ps_1_4; mov r0, t0_dz", "4: SRCMOD_DZ unsupported"},
    {"glsl", "ps_1_4; texcrd r0, t0", "4: TEXCRD unimplemented in glsl profile"},
    {"glsl", "ps_1_4; texld r0, t0", "4: TEXLD == Shader Model 1.4 unimplemented."},
    {"glsl", "ps_2_0; texld r0, c0, s0", "4: TEXLD using undeclared sampler"},
    {"glsl", "ps_2_0; dcl_cube s0; texldp r0, c0, s0", "16: TEXLDP on a cubemap"},
    {"glsl", "ps_2_0; dcl_centroid t0", "-1: centroid unsupported in glsl profile"},
    {"glsl", "ps_2_0; dcl v2", "-1: unsupported color index"},
    {"arb1", "vs_2_0; mov oD0, c0; mov oD1, oD0", "16: MOV cannot read oD0 like this in arb1 profile"},
    {"arb1", "vs_2_0; ret; mov oD0, c0", "8: RET not followed by a LABEL"},
    {"arb1", "vs_2_0; rep i0; endrep", "4: branching unsupported in this profile | 12: branching unsupported in this profile"},
    {"arb1", "vs_2_0; call l0; ret; label l0; ret", "4: branching unsupported in arb1 profile"},
    {"arb1", "ps_2_x; dsx r0, c0", "4: DSX unsupported in arb1 profile"},
    {"nv3", "ps_3_0; dcl vFace", "-1: vFace unsupported in arb1 profile"},
    {"nv4", "vs_2_0; loop aL, i0; endloop", "4: LOOP unimplemented in arb1 profile | 16: ENDLOOP unimplemented in arb1 profile"},
};
// clang-format on

TEST(ShaderErrors, HaveTheirTextsAndPositions)
{
    for (const Fault& fault : kFaults)
        EXPECT_EQ(ErrorsOf(fault.profile, Assemble(fault.assembly)), fault.errors) << fault.assembly;
}

TEST(ShaderErrors, OfStreamsThatAreCutShortOrNoShader)
{
    constexpr uint32_t kVersion = 0xFFFE0101, kDef = 81, kDefb = 47;
    EXPECT_EQ(ErrorsOf("d3d", {}), "0: Expected version token, got none at all.");
    // The upper half of the version token tells the kind of shader, and 0x1234 is none.
    EXPECT_EQ(ErrorsOf("d3d", {0x12340101, 0xFFFF}), "0: Unsupported shader type or not a shader at all");
    // The 0 is a complete nop from 4 to 8, so the end token is missed at 8.
    EXPECT_EQ(ErrorsOf("d3d", {kVersion, 0}), "8: Missing end token");
    // def needs a register and four values but gets one value, and defb below gets none. The
    // position is that of the instruction, not of the place where the tokens run out.
    EXPECT_EQ(ErrorsOf("d3d", {kVersion, kDef, 0xA00F0000, 0}), "4: Corrupted or truncated shader");
    EXPECT_EQ(ErrorsOf("d3d", {kVersion, kDefb, 0xE00F0800}), "4: Corrupted or truncated shader");

    // A swizzle picks from the components 0 to 3, so 200 is out of range. It comes from the caller
    // and not from the stream, hence the position -2.
    const ShaderSwizzle invalid[] = {{Usage::kPosition, 0, {0, 1, 2, 200}}};
    EXPECT_EQ(DescribeErrors(Translate("glsl", Assemble("vs_1_1; dcl_position v0; mov oPos, v0"), invalid)->errors),
              "-2: invalid swizzle");
}

TEST(ShaderErrors, OfDamagedConstantTables)
{
    const Tokens sound = nuvexatest::ConstantTable(0xFFFE0200, 2, 0, 1);
    // The table goes in as a comment right after the version token, so its errors are at 4.
    const auto errorsWith = [](const Tokens& inTable) {
        return ErrorsOf("d3d", Assemble("vs_2_0;" + Raw(Comment("CTAB", inTable))));
    };
    // The unchanged table must pass, or the errors below would prove nothing about the replaced
    // token.
    EXPECT_EQ(errorsWith(sound), "");
    // Six tokens end before the first record, which starts at token 7.
    EXPECT_EQ(errorsWith(Tokens(6)), "4: Truncated CTAB data");

    const uint32_t size = sound.size() * 4;
    // Each row has a token index and its new value; offsets are in bytes. Some values aim at
    // 32-bit arithmetic: 0x40000000 records of 20 bytes wrap to a size of 0, 0xFFFFFFF0 + 20 wraps
    // to 4, and so does 0xFFFFFFFC plus a member of 8 bytes. A type takes 16 bytes, so one at size
    // - 12 ends 4 past the table. The record's type starts at byte 48, so a member whose type is
    // at 48 contains itself.
    const std::tuple<const char*, size_t, uint32_t> damages[] = {
        {"another version", 2, 0xFFFE0300},          {"a count whose size wraps", 3, 0x40000000},
        {"records whose end wraps", 4, 0xFFFFFFF0},  {"a name just past the end", 7, size},
        {"an unknown register set", 8, 4},           {"a type that ends past the end", 10, size - 12},
        {"members whose end wraps", 15, 0xFFFFFFFC}, {"a structure that is its own member", 17, 48},
        {"a name without an end", 23, 0x41414141},
    };
    for (const auto& [what, index, value] : damages) {
        Tokens table = sound;
        table[index] = value;
        EXPECT_EQ(errorsWith(table), "4: Shader has corrupt CTAB data") << what;
    }

    // Each of 30 types has two members of the next, which makes a thousand million.
    Tokens table = sound;
    // Points the record to the first of the types that are appended behind the sound table.
    table[10] = size;
    // A type and its two members take 8 tokens, so at moves on by 32 bytes. The upper half of the
    // third token is the member count, the members begin 16 bytes in, and both have the type at at
    // + 32. The last level has no members, so a walk along every path would reach it 2^30 times.
    for (uint32_t level = 0, at = size; level <= 30; ++level, at += 32)
        table = nuvexatest::Join({table, {5, 0, level < 30 ? 2u << 16 : 0, at + 16, 88, at + 32, 88, at + 32}});
    EXPECT_EQ(errorsWith(table), "4: Shader has corrupt CTAB data");
}

TEST(ShaderErrors, OfDamagedPreshaders)
{
    using Blocks = PreshaderBlocks;
    // A pointer to member picks the block to damage; the token index, its new value and the error
    // follow. The first row damages the constant table inside the preshader, which is reported
    // with the same text as an ordinary one.
    const std::tuple<Tokens Blocks::*, size_t, uint32_t, string> damages[] = {
        {&Blocks::table, 0, 0, "Shader has corrupt CTAB data"},
        {&Blocks::literals, 0, 0x80000000, "Bogus CLIT block in preshader."},
        {&Blocks::mappings, 6, 0x7FFFFFFF, "Bogus preshader PRSI data"},
        {&Blocks::instructions, 0, 0x7FFFFFFF, "Bogus preshader FXLC block."},
        {&Blocks::instructions, 1, 0x10200004, "Unknown preshader opcode."},
        {&Blocks::instructions, 2, 3, "Bogus preshader FXLC block."},
        {&Blocks::instructions, 2, UINT32_MAX, "Bogus preshader FXLC block."},
        {&Blocks::instructions, 5, 1, "Bogus preshader literal index."},
        {&Blocks::instructions, 8, 16, "Bogus preshader input index."},
        {&Blocks::instructions, 19, 28, "Bogus preshader output index."},
    };
    const auto errorsWith = [](const Blocks& inBlocks) {
        return ErrorsOf("d3d", Assemble("vs_2_0;" + inBlocks.Statement()));
    };
    for (const auto& [block, index, value, error] : damages) {
        // Starts from new blocks in each round, so that damages do not add up.
        Blocks blocks;
        (blocks.*block)[index] = value;
        EXPECT_EQ(errorsWith(blocks), "4: " + error);
    }
    EXPECT_EQ(errorsWith({.more = Comment("CLIT", {0})}), "4: Multiple CLIT preshader blocks.");
    EXPECT_EQ(errorsWith({.more = Comment("WHAT", {})}), "4: Bogus preshader section.");
    // The upper half of this comment token claims 0x7000 tokens, and they do not follow.
    EXPECT_EQ(errorsWith({.more = {0x7000FFFE}}), "4: Bogus preshader data.");
    // This block holds its version alone, so the missing constant table is what gets reported.
    EXPECT_EQ(ErrorsOf("d3d", Assemble("vs_2_0;" + Raw(Comment("PRES", {Blocks::kVersion})))),
              "4: No CTAB block in preshader.");
}

} // namespace
} // namespace NuvexaIF::shader
