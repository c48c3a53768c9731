#pragma once

#include "tests/shadertranslator/Translation.h"

namespace NuvexaIF::shader {

// The blocks of a sound preshader, for tests to spoil.
struct PreshaderBlocks {
    static constexpr uint32_t kVersion = 0x46580201;
    enum OperandType : uint32_t { kLiteral = 1, kInput = 2, kOutput = 4, kTemporary = 7 };

    Tokens table = nuvexatest::ConstantTable(kVersion, 2, 3, 1);
    Tokens literals = {1, 0, 0x40040000};                // 2.5
    Tokens mappings = {0, 0, 0, 0, 0, 0, 1, 5, 2, 0, 0}; // c5 and c6
    Tokens instructions = {2,          0x20400004, 2,          0, kLiteral, 0,          0, kInput, 12,      0,
                           kTemporary, 9,          0x10000001, 1, 0,        kTemporary, 9, 0,      kOutput, 27};
    Tokens more;

    std::string Statement() const
    {
        using namespace nuvexatest;
        return Raw(Comment("PRES", Join({{kVersion},
                                         Comment("CTAB", table),
                                         Comment("CLIT", literals),
                                         more,
                                         Comment("PRSI", mappings),
                                         Comment("FXLC", instructions),
                                         {0xFFFF}})));
    }
};

// Between them they reach every kind of token, list and section.
inline std::vector<Tokens> MakeFixtures()
{
    return {
        Assemble("vs_2_0; ctab c4 3;" + PreshaderBlocks().Statement() +
                 "; def c0, 1, 2, 3, 4; def c1, 5, 6, 7, 8; defi i0, 1, 2, 3, 4; defb b0, true; dcl_position v0;"
                 "mova a0.x, v0.x; m4x4 oPos, v0, c8; lit r0, c5[a0.x]; add_sat oD0, r0, c0[a0.x]"),
        Assemble("vs_3_0; dcl_position o0; mov r0, c0; rep i0; if_gt r0.x, c1.y; break; else; callnz l0, b1; endif;"
                 "endrep; mov o0, r0; ret; label l0; call l1; ret; label l1; nrm r0, c2; ret"),
        Assemble("ps_1_3; tex t0; texbeml t1, t0; texm3x3pad t2, t0_bx2; texm3x3pad t3, t0; texm3x3vspec t4, t0;"
                 "mul_x2 r0.xyz, t4, v0; +mov r0.w, t1"),
        Assemble("ps_3_0; dcl_texcoord v0; dcl_cube s0; setp_lt p0, v0.x, c0; loop aL, i0; texldd oC0, v0, s0, v0, v0;"
                 "breakp p0.x; endloop; mov (!p0) oC1, c0"),
    };
}

} // namespace NuvexaIF::shader
