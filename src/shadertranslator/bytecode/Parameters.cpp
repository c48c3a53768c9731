/*
 * Decodes the destination and source parameters of shader bytecode into DestArgInfo and
 * SourceArgInfo, and checks them against the rules of the shader's type and version. Both entry
 * points read the token at the cursor, unpack its bit fields and leave modifiers and relative
 * addressing to the helpers. Problems go into the context's error list, and decoding mostly
 * carries on after one, so the token count returned is no sign of success. Registers met on the
 * way are entered in the context's usedRegisters, which ProcessRegisters later turns into
 * declarations.
 */
#include "shadertranslator/bytecode/Parameters.h"

#include "shadertranslator/bytecode/ConstantArrays.h"
#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/bytecode/TokenReader.h"
#include "shadertranslator/profiles/ShaderProfile.h"

namespace NuvexaIF::shader {
namespace {

using enum RegisterType;

// The type is split over two fields: the low one gives the bottom three bits and the high one goes
// above them, so low 3 and high 1 make 3 + 8 = 11.
Register DecodeRegister(uint32_t inToken)
{
    constexpr int kBankSize = 2048;
    const RegisterType type{field::kRegisterTypeLow.Of(inToken) | field::kRegisterTypeHigh.Of(inToken) << 3};
    const int number = field::kRegisterNumber.Of(inToken);
    // Float constants past the first 2048 have register types of their own. Folding them into
    // kConstant gives the other code one continuous numbering: number 5 of kConstant2 becomes
    // c2053.
    if (type >= kConstant2 && type <= kConstant4)
        return {kConstant, number + kBankSize * (int(type) - int(kConstant2) + 1)};
    return {type, number};
}

// Fails only if the profile needs a constant table and none has been seen by this point in the
// token stream.
bool RequireConstantTable(TranslatorContext& ioContext)
{
    return Require(ioContext, ioContext.sawConstantTable || !ioContext.profile->needsConstantTable,
                   "relative addressing unsupported without a CTAB");
}

void CheckResultModifiers(TranslatorContext& ioContext, const DestArgInfo& inDestination)
{
    const bool pixel = IsPixelShader(ioContext);
    if (inDestination.shift != 0) {
        Require(ioContext, pixel, "Result shift scale in non-pixel shader");
        Require(ioContext, !IsAtLeast(ioContext, 2, 0), "Result shift scale in pixel shader version >= 2.0");
        // The shift is already signed here, so raw 13 to 15 arrive as -3 to -1, and what this
        // refuses is raw 4 to 12.
        Require(ioContext, std::abs(inDestination.shift) <= 3, "Result shift scale isn't 1 to 3, or 13 to 15.");
    }
    if (inDestination.modifiers & kPartialPrecision)
        Require(ioContext, pixel, "Partial precision result mod in non-pixel shader");
    // The opcode is checked only if the shader type passed, so a centroid modifier outside a pixel
    // shader is reported once.
    if (inDestination.modifiers & kCentroid && Require(ioContext, pixel, "Centroid result mod in non-pixel shader"))
        Require(ioContext, ioContext.instruction.opcode == Opcode::DCL, "Centroid modifier not allowed here");
}

// Applies the caller's component order for the input's usage, if there is one.
Swizzle ReorderInput(const TranslatorContext& inContext, Register inInput, Swizzle inSwizzle)
{
    // The usage comes from the input's entry in attributes. An input without an entry matches no
    // order and keeps its swizzle.
    const RegisterEntry* declaration = FindRegister(inContext.attributes, inInput);
    for (const ShaderSwizzle& order : inContext.swizzles) {
        if (!declaration || order.usage != declaration->usage || int(order.index) != declaration->usageIndex)
            continue;
        if (std::ranges::max(order.selectors) > 3)
            break; // Reported before parsing began.
        // Each result component takes the caller's selector for the component that the shader
        // asked for. Selectors 2, 1, 0, 3 turn the swizzle 0, 0, 1, 3 into 2, 2, 1, 3.
        Swizzle reordered{0};
        for (int component = 0; component < 4; ++component)
            reordered.bits |= order.selectors[inSwizzle[component]] << 2 * component;
        return reordered;
    }
    return inSwizzle;
}

void ParseIndexToken(TranslatorContext& ioContext, SourceArgInfo& ioSource)
{
    const uint32_t token = ReadToken(ioContext);
    const Swizzle swizzle{field::kSwizzle.Of(token)};
    ioSource.index = DecodeRegister(token);
    // One component is enough, because the swizzle must be a replicate, which is checked below.
    ioSource.indexComponent = swizzle[0];

    const uint32_t reserved =
        field::kRelative.Of(token) | field::kReserved.Of(token) | field::kSourceModifier.Of(token);
    Require(ioContext, field::kHighBit.Of(token), "bit #31 in relative address must be set");
    Require(ioContext, reserved == 0, "relative address reserved bit must be zero");
    Require(ioContext, ioSource.index.type == kAddress || ioSource.index.type == kLoopCounter,
            "invalid register for relative address");
    Require(ioContext, ioSource.index.number == 0, "invalid register for relative address");
    Require(ioContext, swizzle.IsReplicate(), "relative address needs replicate swizzle");
}

// Only inputs and float constants can be indexed. An input sets a flag for the whole shader, while
// a constant is tied to the array that holds its base register. With a profile that needs no
// constant table, the array stays unset.
void FindIndexedArray(TranslatorContext& ioContext, SourceArgInfo& ioSource)
{
    if (ioSource.reg.type == kInput) {
        Require(ioContext, !IsPixelShader(ioContext) && IsAtLeast(ioContext, 3, 0),
                "relative addressing of input registers not supported in this shader model");
        ioContext.relativeInputAddressing = true;
        UseRegister(ioContext, ioSource.index);
        return;
    }
    if (!Require(ioContext, ioSource.reg.type == kConstant, "relative addressing of invalid register") ||
        !ioContext.profile->needsConstantTable || !RequireConstantTable(ioContext))
        return;

    DetermineConstantArrays(ioContext);
    ConstantVariable* array = FindFloatVariable(ioContext, ioSource.reg.number, VariableFilter::kAny);
    if (Require(ioContext, array, "relative addressing of indeterminate array")) {
        // DeclareVariables and BuildUniformList skip variables that are not marked as used, so
        // without this the array would be neither declared nor listed.
        array->used = true;
        ioSource.array = array;
        UseRegister(ioContext, ioSource.index);
    }
}

// Answers how many more tokens it has read.
int ParseRelativeAddress(TranslatorContext& ioContext, SourceArgInfo& ioSource)
{
    // Before version 2.0 there is no token for the index: it is always a0.x.
    const bool hasToken = IsAtLeast(ioContext, 2, 0);
    if (hasToken && !Require(ioContext, TokensLeft(ioContext) > 0, "Out of tokens in relative source parameter"))
        return 0;

    Require(ioContext, !IsPixelShader(ioContext) || IsAtLeast(ioContext, 3, 0),
            "Relative addressing in pixel shader version < 3.0");
    ioSource.relative = true;
    // This default stands before version 2.0; from then on ParseIndexToken overwrites it with the
    // register that the token names.
    ioSource.index = {kAddress, 0};
    if (hasToken)
        ParseIndexToken(ioContext, ioSource);
    FindIndexedArray(ioContext, ioSource);
    return hasToken ? 1 : 0;
}

void CheckSourceModifier(TranslatorContext& ioContext, const SourceArgInfo& inSource)
{
    using enum SourceModifier;
    // Before 2.0 all known modifiers pass. The range tests here and below compare enum values, so
    // they depend on the order in which SourceModifier lists them.
    if (!Require(ioContext, inSource.modifier <= kNot, "Unknown source modifier") || !IsAtLeast(ioContext, 2, 0))
        return;
    Require(ioContext, inSource.modifier < kBias || inSource.modifier > kDivideByW,
            "illegal source mod for this Shader Model.");
    Require(ioContext, inSource.modifier != kNot || inSource.reg.type == kPredicate,
            "NOT only allowed on predicate register.");
}

} // namespace

int ParseDestinationParameter(TranslatorContext& ioContext, DestArgInfo& outDestination)
{
    if (!Require(ioContext, TokensLeft(ioContext) > 0, "Out of tokens in destination parameter"))
        return 0;

    const uint32_t token = ReadToken(ioContext);
    const Register reg = DecodeRegister(token);
    const Mask mask = field::kWriteMask.Of(token);
    const int shift = field::kShift.Of(token); // Four bits, signed.
    // A scalar register has only an x component, so its mask is narrowed, while declaredMask keeps
    // what the token said. For kOutput the answer depends on the declared usage, so the
    // declaration has to be processed before the first write.
    outDestination = {
        .reg = reg,
        .relative = field::kRelative.Of(token) != 0,
        .mask = IsScalarRegister(ioContext, reg) ? kMaskX : mask,
        .declaredMask = mask,
        .modifiers = field::kResultModifiers.Of(token),
        .shift = shift < 8 ? shift : shift - 16,
    };
    Require(ioContext, field::kReserved.Of(token) == 0, "Reserved bit #1 in destination token must be zero");
    Require(ioContext, field::kHighBit.Of(token), "Reserved bit #2 in destination token must be one");

    // A relative destination ends in an error in every version, so its register is not entered as
    // used or written. The answer includes the index token.
    if (outDestination.relative) {
        Require(ioContext, !IsPixelShader(ioContext), "Relative addressing in non-vertex shader");
        Require(ioContext, IsAtLeast(ioContext, 3, 0), "Relative addressing in vertex shader version < 3.0");
        RequireConstantTable(ioContext);
        AddTranslatorError(ioContext, "Relative addressing of dest tokens is unsupported");
        return 2;
    }

    CheckResultModifiers(ioContext, outDestination);
    Require(ioContext, reg.type <= kPredicate, "Register type is out of range");
    // HasFailed comes first, so that a register from a faulty shader is not entered. UseRegister
    // may also answer null, hence the test of the entry.
    if (RegisterEntry* entry = HasFailed(ioContext) ? nullptr : UseRegister(ioContext, reg))
        entry->written = true;
    return 1;
}

int ParseSourceParameter(TranslatorContext& ioContext, SourceArgInfo& outSource)
{
    if (!Require(ioContext, TokensLeft(ioContext) > 0, "Out of tokens in source parameter"))
        return 0;

    const uint32_t token = ReadToken(ioContext);
    const Register reg = DecodeRegister(token);
    const Swizzle swizzle{field::kSwizzle.Of(token)};
    outSource = {
        .reg = reg,
        .swizzle = reg.type == kInput ? ReorderInput(ioContext, reg, swizzle) : swizzle,
        .modifier = SourceModifier{field::kSourceModifier.Of(token)},
    };
    Require(ioContext, field::kReserved.Of(token) == 0, "Reserved bits #1 in source token must be zero");
    Require(ioContext, field::kHighBit.Of(token), "Reserved bit #2 in source token must be one");

    // The answer is 1, or 2 when an index token was read too.
    const int count = 1 + (field::kRelative.Of(token) ? ParseRelativeAddress(ioContext, outSource) : 0);
    CheckSourceModifier(ioContext, outSource);
    // Destinations and sources share the entry in usedRegisters, so a temporary counts as
    // initialized once an earlier destination has set written. The flag covers the whole register:
    // after a write to r0.x, a read of r0.w passes.
    if (const RegisterEntry* entry = HasFailed(ioContext) ? nullptr : UseRegister(ioContext, reg))
        Require(ioContext, reg.type != kTemporary || entry->written, "Temp register r%d used uninitialized",
                reg.number);
    return count;
}

} // namespace NuvexaIF::shader
