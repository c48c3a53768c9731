/*
 * Defines how 32-bit shader tokens are laid out and what their parts mean. A Field cuts a run of
 * bits out of a token, and the enums and marks give names to the values found there. The same bits
 * serve different fields, so a reader must know the kind of token before choosing one. Enumerator
 * values are those of the stream and must not be renumbered.
 */
#pragma once

#include <cstdint>

// The vocabulary of the token stream.
namespace NuvexaIF::shader {

// A run of bits in a token.
struct Field {
    int first;
    int last;

    // The left shift drops the bits above last, the right shift brings first down to bit 0. For
    // kMajorVersion, 0xFFFF0200 becomes 0x02000000 and then, shifted by 24, 2.
    constexpr uint32_t Of(uint32_t inToken) const { return inToken << (31 - last) >> (31 - last + first); }
};

namespace field {

inline constexpr Field kLowHalf{0, 15};
inline constexpr Field kHighHalf{16, 31};
inline constexpr Field kHighBit{31, 31};

inline constexpr Field kMinorVersion{0, 7};
inline constexpr Field kMajorVersion{8, 15};

inline constexpr Field kControls{16, 23};
inline constexpr Field kTokenCount{24, 27};
inline constexpr Field kPredicated{28, 28};
inline constexpr Field kCoissue{30, 30};

// Eleven bits reach from 0 to 2047, which is why higher float constants need register types of
// their own.
inline constexpr Field kRegisterNumber{0, 10};
// The type is split: these two bits stand above the three of kRegisterTypeLow. A sampler, type 10,
// has 1 here and 2 there.
inline constexpr Field kRegisterTypeHigh{11, 12};
inline constexpr Field kRelative{13, 13};
inline constexpr Field kReserved{14, 15};
inline constexpr Field kWriteMask{16, 19};
inline constexpr Field kResultModifiers{20, 23};
inline constexpr Field kShift{24, 27};
// Overlaps kWriteMask and kResultModifiers: a source token has a swizzle where a destination token
// has those.
inline constexpr Field kSwizzle{16, 23};
inline constexpr Field kSourceModifier{24, 27};
inline constexpr Field kRegisterTypeLow{28, 30};

inline constexpr Field kUsage{0, 3};
inline constexpr Field kUsageIndex{16, 19};
inline constexpr Field kTextureType{27, 30};

} // namespace field

inline constexpr uint32_t kPixelShaderMark = 0xFFFF;
inline constexpr uint32_t kVertexShaderMark = 0xFFFE;
// Equal to kVertexShaderMark, but that one is sought in the high half of the version token and
// this one in the low half of later tokens.
inline constexpr uint32_t kCommentMark = 0xFFFE;
inline constexpr uint32_t kEndToken = 0xFFFF;
inline constexpr uint32_t kPhaseToken = 0xFFFD;
inline constexpr uint32_t kSoftwareMinorVersion = 255;

enum class Opcode : uint32_t {
    NOP,
    MOV,
    ADD,
    SUB,
    MAD,
    MUL,
    RCP,
    RSQ,
    DP3,
    DP4,
    MIN,
    MAX,
    SLT,
    SGE,
    EXP,
    LOG,
    LIT,
    DST,
    LRP,
    FRC,
    M4X4,
    M4X3,
    M3X4,
    M3X3,
    M3X2,
    CALL,
    CALLNZ,
    LOOP,
    RET,
    ENDLOOP,
    LABEL,
    DCL,
    POW,
    CRS,
    SGN,
    ABS,
    NRM,
    SINCOS,
    REP,
    ENDREP,
    IF,
    IFC,
    ELSE,
    ENDIF,
    BREAK,
    BREAKC,
    MOVA,
    DEFB,
    DEFI,
    // DEFI is 48; the numbers from 49 to 63 are left out, as is 75 further down.
    TEXCRD = 64,
    TEXKILL,
    TEXLD,
    TEXBEM,
    TEXBEML,
    TEXREG2AR,
    TEXREG2GB,
    TEXM3X2PAD,
    TEXM3X2TEX,
    TEXM3X3PAD,
    TEXM3X3TEX,
    TEXM3X3SPEC = 76,
    TEXM3X3VSPEC,
    EXPP,
    LOGP,
    CND,
    DEF,
    TEXREG2RGB,
    TEXDP3TEX,
    TEXM3X2DEPTH,
    TEXDP3,
    TEXM3X3,
    TEXDEPTH,
    CMP,
    BEM,
    DP2ADD,
    DSX,
    DSY,
    TEXLDD,
    SETP,
    TEXLDL,
    BREAKP,
};
// One past BREAKP, which is 96. It counts the gaps too, so it is no count of the enumerators.
inline constexpr uint32_t kOpcodeCount = 97;

enum class RegisterType : uint32_t {
    kTemporary,
    kInput,
    kConstant,
    kAddress,            // In a vertex shader.
    // Both names are 3, so the shader type must tell them apart, and a switch cannot have a case
    // for each.
    kTexture = kAddress, // In a pixel shader.
    kRasterizerOutput,
    kAttributeOutput,
    kOutput, // A texture coordinate before version 3.0.
    kIntegerConstant,
    kColorOutput,
    kDepthOutput,
    kSampler,
    kConstant2, // These three carry the float constants from 2048 on.
    kConstant3,
    kConstant4,
    kBooleanConstant,
    kLoopCounter,
    kHalfTemporary,
    kMiscellaneous,
    kLabel,
    kPredicate,
};

struct Register {
    RegisterType type;
    int number;

    bool operator==(const Register&) const = default;
};

inline constexpr Register kPositionOutput{RegisterType::kRasterizerOutput, 0};
inline constexpr Register kFogOutput{RegisterType::kRasterizerOutput, 1};
inline constexpr Register kPointSizeOutput{RegisterType::kRasterizerOutput, 2};
inline constexpr Register kPixelPosition{RegisterType::kMiscellaneous, 0};
inline constexpr Register kFace{RegisterType::kMiscellaneous, 1};
// A pixel shader before version 2.0 leaves its colour in the first temporary.
inline constexpr Register kFirstTemporary{RegisterType::kTemporary, 0};
inline constexpr Register kFirstColorOutput{RegisterType::kColorOutput, 0};

enum class SourceModifier : uint32_t {
    kNone,
    kNegate,
    kBias,
    kBiasNegate,
    kSign,
    kSignNegate,
    kComplement,
    kTimesTwo,
    kTimesTwoNegate,
    kDivideByZ,
    kDivideByW,
    kAbsolute,
    kAbsoluteNegate,
    kNot,
};

// These are bits to be combined: 3 asks for both saturation and partial precision.
inline constexpr uint32_t kSaturate = 1;
inline constexpr uint32_t kPartialPrecision = 2;
inline constexpr uint32_t kCentroid = 4;

// One bit for each of x, y, z and w.
using Mask = uint32_t;
inline constexpr Mask kMaskX = 1, kMaskY = 2, kMaskZ = 4, kMaskW = 8;
inline constexpr Mask kMaskXY = 3, kMaskXYZ = 7, kMaskXYZW = 15;
inline constexpr char kComponentLetters[] = "xyzw";

// Two bits for each component, which select the one to read.
struct Swizzle {
    // 0xE4 is 11 10 01 00 in binary, from w down to x, so each component selects itself.
    uint32_t bits = 0xE4;

    // 0x55 repeats the selector in each pair of bits: 2 gives 0xAA, which reads z four times. The
    // selector must be 0 to 3.
    static constexpr Swizzle Replicate(uint32_t inSelector) { return {inSelector * 0x55}; }

    // The shift binds tighter than the mask: for component 2, 0xE4 >> 4 is 14, and 14 & 3 is 2.
    constexpr uint32_t operator[](int inComponent) const { return bits >> 2 * inComponent & 3; }
    constexpr bool IsIdentity() const { return *this == Swizzle(); }
    constexpr bool IsReplicate() const { return *this == Replicate((*this)[0]); }
    bool operator==(const Swizzle&) const = default;
};

// The texture types as declarations give them.
enum class SamplerKind : uint32_t { kNone = 0, k2D = 2, kCube = 3, kVolume = 4 };

// The controls of TEXLD.
inline constexpr uint32_t kLookupProjected = 1;
inline constexpr uint32_t kLookupBiased = 2;

} // namespace NuvexaIF::shader
