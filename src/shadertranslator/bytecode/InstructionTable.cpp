/*
 * Describes the supported instructions in one constant table and answers lookups in it. A row
 * holds the opcode, the name for messages, the instruction slots, the shader types that may use
 * it, the form of its arguments and, where needed, a validator. ParseInstructionToken drives
 * everything from the row: the form selects how tokens are read, the validator runs next, and the
 * slots are added to the instruction count. Rows without a validator leave that pointer null,
 * which the parser tests for. To support another instruction, add a row, and a new argument form
 * only if no existing one fits.
 */
#include "shadertranslator/bytecode/InstructionTable.h"

#include "shadertranslator/bytecode/Validation.h"

namespace NuvexaIF::shader {
namespace {

using enum Opcode;
using enum ArgumentForm;
using enum Availability;

// clang-format off
constexpr InstructionInfo kInstructions[] = {
    {NOP,          "NOP",          1, kBoth,   kNull},
    {MOV,          "MOV",          1, kBoth,   kDS},
    {ADD,          "ADD",          1, kBoth,   kDSS},
    {SUB,          "SUB",          1, kBoth,   kDSS},
    {MAD,          "MAD",          1, kBoth,   kDSSS},
    {MUL,          "MUL",          1, kBoth,   kDSS},
    {RCP,          "RCP",          1, kBoth,   kDS,     ValidateRcp},
    {RSQ,          "RSQ",          1, kBoth,   kDS},
    {DP3,          "DP3",          1, kBoth,   kDSS},
    {DP4,          "DP4",          1, kBoth,   kDSS,    ValidateDp4},
    {MIN,          "MIN",          1, kBoth,   kDSS},
    {MAX,          "MAX",          1, kBoth,   kDSS},
    {SLT,          "SLT",          1, kBoth,   kDSS},
    {SGE,          "SGE",          1, kBoth,   kDSS},
    {EXP,          "EXP",          1, kBoth,   kDS},
    {LOG,          "LOG",          1, kBoth,   kDS,     ValidateLog},
    {LIT,          "LIT",          3, kBoth,   kDS},
    {DST,          "DST",          1, kVertex, kDSS},
    {LRP,          "LRP",          2, kBoth,   kDSSS},
    {FRC,          "FRC",          1, kBoth,   kDS,     ValidateFrc},
    {M4X4,         "M4X4",         4, kBoth,   kDSS,    ValidateMatrix},
    {M4X3,         "M4X3",         3, kBoth,   kDSS,    ValidateMatrix},
    {M3X4,         "M3X4",         4, kBoth,   kDSS,    ValidateMatrix},
    {M3X3,         "M3X3",         3, kBoth,   kDSS,    ValidateMatrix},
    {M3X2,         "M3X2",         2, kBoth,   kDSS,    ValidateMatrix},
    {CALL,         "CALL",         2, kBoth,   kS,      ValidateCall},
    {CALLNZ,       "CALLNZ",       3, kBoth,   kSS,     ValidateCall},
    {LOOP,         "LOOP",         3, kBoth,   kSS,     ValidateLoop},
    {RET,          "RET",          1, kBoth,   kNull,   CheckBlocksEnded},
    {ENDLOOP,      "ENDLOOP",      2, kBoth,   kNull,   ValidateEndLoop},
    {LABEL,        "LABEL",        0, kBoth,   kS,      ValidateLabel},
    {DCL,          "DCL",          0, kBoth,   kDcl,    ValidateDcl},
    {POW,          "POW",          3, kBoth,   kDSS,    ValidatePow},
    {CRS,          "CRS",          2, kBoth,   kDSS},
    {SGN,          "SGN",          3, kBoth,   kDSSS},
    {ABS,          "ABS",          1, kBoth,   kDS},
    {NRM,          "NRM",          3, kBoth,   kDS},
    {SINCOS,       "SINCOS",       8, kBoth,   kSinCos, ValidateSinCos},
    {REP,          "REP",          3, kBoth,   kS,      ValidateRep},
    {ENDREP,       "ENDREP",       2, kBoth,   kNull,   ValidateEndRep},
    {IF,           "IF",           3, kBoth,   kS,      ValidateIf},
    {IFC,          "IF",           3, kBoth,   kSS,     ValidateIfc},
    {ELSE,         "ELSE",         1, kBoth,   kNull,   ValidateElse},
    {ENDIF,        "ENDIF",        1, kBoth,   kNull,   ValidateEndIf},
    {BREAK,        "BREAK",        1, kBoth,   kNull,   ValidateBreak},
    {BREAKC,       "BREAK",        3, kBoth,   kSS,     ValidateBreakC},
    {MOVA,         "MOVA",         1, kVertex, kDS,     ValidateMova},
    {DEFB,         "DEFB",         0, kBoth,   kDef,    ValidateDef},
    {DEFI,         "DEFI",         0, kBoth,   kDef,    ValidateDef},
    {TEXCRD,       "TEXCRD",       1, kPixel,  kTexCrd, ValidateTexCrd},
    {TEXKILL,      "TEXKILL",      2, kPixel,  kD,      ValidateTexKill},
    {TEXLD,        "TEXLD",        1, kPixel,  kTexLd,  ValidateTexLd},
    {TEXBEM,       "TEXBEM",       1, kPixel,  kDS,     ValidateTexBem},
    {TEXBEML,      "TEXBEML",      2, kPixel,  kDS,     ValidateTexBem},
    {TEXREG2AR,    "TEXREG2AR",    1, kPixel,  kDS},
    {TEXREG2GB,    "TEXREG2GB",    1, kPixel,  kDS},
    {TEXM3X2PAD,   "TEXM3X2PAD",   1, kPixel,  kDS,     ValidateTexM3x2Pad},
    {TEXM3X2TEX,   "TEXM3X2TEX",   1, kPixel,  kDS,     ValidateTexM3x2Tex},
    {TEXM3X3PAD,   "TEXM3X3PAD",   1, kPixel,  kDS,     ValidateTexM3x3Pad},
    {TEXM3X3TEX,   "TEXM3X3TEX",   1, kPixel,  kDS,     ValidateTexM3x3},
    {TEXM3X3SPEC,  "TEXM3X3SPEC",  1, kPixel,  kDSS,    ValidateTexM3x3},
    {TEXM3X3VSPEC, "TEXM3X3VSPEC", 1, kPixel,  kDS,     ValidateTexM3x3},
    {EXPP,         "EXPP",         1, kBoth,   kDS},
    {LOGP,         "LOGP",         1, kBoth,   kDS,     ValidateLog},
    {CND,          "CND",          1, kPixel,  kDSSS,   ValidateCnd},
    {DEF,          "DEF",          0, kBoth,   kDef,    ValidateDef},
    {TEXREG2RGB,   "TEXREG2RGB",   1, kPixel,  kDS},
    {TEXDP3TEX,    "TEXDP3TEX",    1, kPixel,  kDS},
    {TEXM3X2DEPTH, "TEXM3X2DEPTH", 1, kPixel,  kDS},
    {TEXDP3,       "TEXDP3",       1, kPixel,  kDS},
    {TEXM3X3,      "TEXM3X3",      1, kPixel,  kDS,     ValidateTexM3x3},
    {TEXDEPTH,     "TEXDEPTH",     1, kPixel,  kD},
    {CMP,          "CMP",          1, kPixel,  kDSSS,   ValidateCmp},
    {BEM,          "BEM",          2, kPixel,  kDSS},
    {DP2ADD,       "DP2ADD",       2, kPixel,  kDSSS,   ValidateDp2Add},
    {DSX,          "DSX",          2, kPixel,  kDS},
    {DSY,          "DSY",          2, kPixel,  kDS},
    {TEXLDD,       "TEXLDD",       3, kPixel,  kDSSSS},
    {SETP,         "SETP",         1, kBoth,   kDSS,    ValidateSetp},
    {TEXLDL,       "TEXLDL",       2, kBoth,   kDSS,    ValidateTexLdl},
    {BREAKP,       "BREAKP",       3, kBoth,   kS,      ValidateBreakP},
};
// clang-format on

constexpr auto kByOpcode = [] {
    // All entries start as null and only opcodes with a row are filled in, so a gap in the
    // numbering stays null and is reported as an unknown opcode. The order of the rows doesn't
    // matter, but if two rows had the same opcode, the later one would win without a message. The
    // index is built at compile time, so an opcode past the end of the array would stop the build.
    std::array<const InstructionInfo*, kOpcodeCount> rows{};
    for (const InstructionInfo& row : kInstructions)
        rows[static_cast<size_t>(row.opcode)] = &row;
    return rows;
}();

} // namespace

// Answers null for an opcode without a row. The value itself is not range checked and must be
// below kOpcodeCount, which ParseInstructionToken makes sure of before it asks.
const InstructionInfo* FindInstruction(Opcode inOpcode)
{
    return kByOpcode[static_cast<size_t>(inOpcode)];
}

// The lookup isn't tested for null, so this may be called only once the context holds a known
// opcode. ParseInstructionToken sets it from a row it has found, before any arguments are read or
// validators run. The name isn't unique: IFC answers "IF" and BREAKC answers "BREAK", so compare
// opcodes, not names.
const char* InstructionName(const TranslatorContext& inContext)
{
    return FindInstruction(inContext.instruction.opcode)->name;
}

// Valid only for the five matrix opcodes; any other would read outside the array. The second
// number of each shape equals the slots in the instruction's row, as each result component costs
// one dot product: M3X4 takes 4 and M3X2 takes 2.
MatrixShape GetMatrixShape(Opcode inOpcode)
{
    constexpr MatrixShape kShapes[] = {{4, 4}, {4, 3}, {3, 4}, {3, 3}, {3, 2}};
    // Relies on the five opcodes being numbered in a row, in the order of the shapes. M3X4 is 2
    // past M4X4 and so gets {3, 4}.
    return kShapes[static_cast<size_t>(inOpcode) - static_cast<size_t>(M4X4)];
}

} // namespace NuvexaIF::shader
