// The exact output of the profiles that no driver here can run.
#include "tests/shadertranslator/Translation.h"

#include <regex>

namespace NuvexaIF::shader {
namespace {

// The expected lines follow an empty first one, and end as the source file's do.
void ExpectText(const char* inProfile, const std::string& inAssembly, const std::string& inExpected)
{
    const Translation result = Translate(inProfile, Assemble(inAssembly));
    // This must stop the function, because a failed translation has no output to compare.
    ASSERT_EQ(DescribeErrors(result->errors), "") << inAssembly;
    // Drops the newline that opens the raw string and turns the others into the CR LF pairs that
    // the translator writes.
    EXPECT_EQ(result->output, std::regex_replace(inExpected.substr(1), std::regex("\n"), "\r\n"));
}

// One string serves as input and as expected output, so the programs must be spelled exactly as
// the translator prints them, down to the spaces and to 1e-07 instead of 1e-7.
TEST(ShaderText, OfTheD3DProfileIsTheAssemblyThatTheTokensCameFrom)
{
    const std::string programs[] = {R"(
vs_1_1
def c0, 1, 0.5, -2.25, 0
def c2050, 1e-07, 0.1234567, 1e+30, -inf
dcl_blendindices2 v1
mov a0.x, v1.x
m4x3 oPos.xyz, v1.yzw, -c5[a0.x].xyxy
mov oFog, c0.w
expp oT1.yw, c0.z
)",
                                    R"(
vs_3_sw
defi i1, -1, 0, 2, 255
defb b2, true
dcl_psize o3
setp_ne p0.xz, c0, -c5_abs[aL.x]
add_sat (!p0.x) r0, c1, c2
loop aL, i1
break_le r0.x, c0.y
breakp p0.z
endloop
if_gt r0.x, r0.y
callnz l7, !p0.y
else
sincos r0.xy, r0.w
endif
mov o3, r0
ret
label l7
ret
)",
                                    R"(
ps_1_1
texcoord t0
tex t1
texm3x2pad t2, t1_bx2
texm3x2tex t3, t1_bx2
mad_x4_sat r0.xyz, 1-t0, -v0_bias, t3
+mov_d8 r0.w, t1.z
)",
                                    R"(
ps_1_4
texcrd r1.xy, t0_dw.xyw
phase
texld r0, r1_dz
bem r0.xy, r0_x2, r1
)",
                                    R"(
ps_2_x
dcl_color1 v1
dcl_texcoord_pp_centroid t0.xy
dcl_volume s3
texldp r0, t0, s3
texldb_pp r1, t0, s3
texldd r0, t0, s3, r0, r1
texkill r0
mov oDepth, r0.z
)",
                                    R"(
ps_3_0
dcl vFace
dcl vPos.xy
cmp oC1, vFace, vPos, c0
)"};
    // The closing "end" is printed for the end of the tokens and is not written in the programs.
    for (const std::string& program : programs)
        ExpectText("d3d", program, program + "end\n");
}

// These profiles have no loops or conditions for vertex programs in the expected text, so rep, if
// and break become jumps on the condition code.
TEST(ShaderText, OfBranchingVertexProgramsJumps)
{
    // Nests an if with a break in two loops, calls l1 on a condition and leaves l0 uncalled. The
    // table makes c4 and c5 an array, so c5[a0.y] must become element a0.y + 1.
    const std::string assembly =
        "vs_2_x; ctab c4 2; defi i0, 3, 0, 0, 0; dcl_position v0; mova a0.y, v0.x;"
        "rep i0; rep i1; if_lt -v0.y, c5_abs[a0.y].z; break; else; callnz l1, b0; endif; endrep;"
        "endrep; ret; label l0; mov oD0, v0; ret; label l1; sincos r0.xy, v0.w, c0, c1;"
        "sgn_sat oD0, r0, r0, r0; ret";
    // The locals are numbered across types: the array takes 0 and 1, then come c0, b0, c1 and i1,
    // with c5 as a second name for 1. A loop tests its counter before the first pass, so a count
    // of 0 skips it, and the inner break jumps to branch_label3 just after that loop. An if jumps
    // to its else when the comparison gave 0. l0 leaves no trace. The saturation of sgn goes
    // through scratch0, as MIN and MAX, before oD0 is written.
    const std::string rest = R"(
OPTION ARB_position_invariant;
PARAM i0 = { 3, 0, 0, 0 };
TEMP r0;
ADDRESS a0;
PARAM c_array_4_2[2] = { program.local[0..1] };
PARAM c0 = program.local[2];
PARAM b0 = program.local[3];
PARAM c1 = program.local[4];
PARAM i1 = program.local[5];
PARAM c5 = program.local[1];
ATTRIB v0 = vertex.attrib[0];
OUTPUT oD0 = result.color.primary;
TEMP scratch0;
TEMP rep0;
TEMP rep1;
ARR a0.y, v0.x;
MOVC rep0.x, i0;
BRA branch_label1 (LE.x);
branch_label0:
MOVC rep1.x, i1;
BRA branch_label3 (LE.x);
branch_label2:
SLTC scratch0.x, -v0.y, |c_array_4_2[a0.y + 1].z|;
BRA branch_label4 (EQ.x);
BRA branch_label3;
BRA branch_label5;
branch_label4:
MOVC scratch0, b0;
CAL l1 (NE.x);
branch_label5:
SUBC rep1.x, rep1.x, 1.0;
BRA branch_label2 (GT.x);
branch_label3:
SUBC rep0.x, rep0.x, 1.0;
BRA branch_label0 (GT.x);
branch_label1:
RET;
l1:
COS r0.x, v0.w;
SIN r0.y, v0.w;
SSG scratch0, r0;
MIN scratch0, scratch0, 1.0;
MAX oD0, scratch0, 0.0;
RET;
END
)";
    // The two profiles differ in the option line alone.
    ExpectText("nv2", assembly, "\n!!ARBvp1.0\nOPTION NV_vertex_program2;" + rest);
    ExpectText("nv3", assembly, "\n!!ARBvp1.0\nOPTION NV_vertex_program3;" + rest);
}

// Fragment programs keep REP, IF and BRK, where the vertex programs above needed labels.
TEST(ShaderText, OfBranchingFragmentProgramsIsStructured)
{
    for (const char* profile : {"nv2", "nv3"}) {
        // b0 is defined in the shader and becomes a literal, so i0 gets the first local. MOVC
        // copies b0 to set the condition code that IF reads. For texldd the sampler stands before
        // the derivatives in the assembly, but moves to the end of TXD.
        ExpectText(profile,
                   "ps_3_0; defb b0, true; dcl_texcoord2 v0; dcl_cube s1; nrm r0, v0; rep i0; if b0.x; break; else;"
                   "dsy_sat r0.x, -r0_abs; endif; endrep; texldl oC0, r0.zyxw, s1; texldd oC1, v0, s1, r0, -r0",
                   R"(
!!ARBfp1.0
OPTION NV_fragment_program2;
OPTION ARB_draw_buffers;
PARAM b0 = 1;
TEMP r0;
PARAM i0 = program.local[0];
ATTRIB v0 = fragment.texcoord[2];
OUTPUT oC0 = result.color[0];
OUTPUT oC1 = result.color[1];
TEMP scratch0;
NRM r0, v0;
REP i0;
MOVC scratch0.x, b0;
IF NE.x;
BRK;
ELSE;
DDY_SAT r0.x, -|r0|;
ENDIF;
ENDREP;
TXL oC0, r0.zyxw, texture[1], CUBE;
TXD oC1, v0, r0, -r0, texture[1], CUBE;
END
)");
    }
}

TEST(ShaderText, OfNV4HasItsOwnDialect)
{
    // The partial precision hint turns rsq into RSQH, but TEX is printed without it. rsq works on
    // the absolute value, so the minus of its source disappears. A single color output is
    // result.color, without the index that two outputs get.
    ExpectText(
        "nv4",
        "ps_3_0; dcl_color_centroid v0; dcl vFace; dcl_2d s0; rsq_pp_sat r0, -v0.y; dp2add r0.x, r0, v0, vFace.x;"
        "texld_pp oC0, r0, s0",
        R"(
!!NVfp4.0
FLOAT TEMP r0;
CENTROID ATTRIB v0 = fragment.color.primary;
OUTPUT oC0 = result.color;
ATTRIB vFace = fragment.facing;
RSQH.SAT r0, |v0.y|;
DP2A r0.x, r0, v0, vFace.x;
TEX oC0, r0, texture[0], 2D;
END
)");
    // The attribute number follows the usage and not the register: v3 is the position and becomes
    // attribute 0. a0 is an integer, so mova has to round, and sincos fits one SCS instruction.
    ExpectText("nv4",
               "vs_3_0; dcl_position v3; dcl_position o1; mova a0, v3; if_ge v3.x, v3.w; sincos o1.xy, v3.z; endif;"
               "mov_sat o1.w, v3",
               R"(
!!NVvp4.0
INT TEMP a0;
OUTPUT o1 = result.position;
ATTRIB v3 = vertex.attrib[0];
FLOAT TEMP scratch0;
ROUND.S a0, v3;
SGEC scratch0.x, v3.x, v3.w;
IF NE.x;
SCS o1.xy, v3.z;
ENDIF;
MOV.SAT o1.w, v3;
END
)");
}

} // namespace
} // namespace NuvexaIF::shader
