/*
 * Takes one instruction through all its stages: look up the opcode, read the arguments, validate
 * them, and have the profile emit the result. Everything read goes into the context's instruction,
 * which is built anew for each token and is what the validators and the profile work from.
 * Emission happens only while no error is recorded, whereas the token count is answered either
 * way, so the caller can go on and find further errors. State that must outlive one instruction,
 * such as the previous opcode and the texture matrix pads, is updated last.
 */
#include "shadertranslator/bytecode/InstructionParser.h"

#include "shadertranslator/bytecode/Declarations.h"
#include "shadertranslator/bytecode/InstructionTable.h"
#include "shadertranslator/bytecode/Parameters.h"
#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/bytecode/TokenReader.h"
#include "shadertranslator/profiles/ShaderProfile.h"

namespace NuvexaIF::shader {
namespace {

int ParseParameters(TranslatorContext& ioContext, bool inHasDestination, int inSourceCount)
{
    Instruction& instruction = ioContext.instruction;
    instruction.hasDestination = inHasDestination;
    instruction.sourceCount = inSourceCount;
    // The 1 is the instruction token itself. Each parameter then adds the tokens it took, so an
    // ADD without relative addressing gives 1 + 1 + 2 = 4.
    int count = 1 + (inHasDestination ? ParseDestinationParameter(ioContext, instruction.destination) : 0);
    for (int i = 0; i < inSourceCount; ++i)
        count += ParseSourceParameter(ioContext, instruction.sources[i]);
    return count;
}

// Answers the instruction's token count.
int ParseArguments(TranslatorContext& ioContext, ArgumentForm inForm)
{
    // Used as numbers below, as some instructions gained sources over time: TEXLD has none before
    // 1.4, one in 1.4 and two from 2.0 on.
    const int from14 = IsAtLeast(ioContext, 1, 4) ? 1 : 0;
    const int from20 = IsAtLeast(ioContext, 2, 0) ? 1 : 0;
    using enum ArgumentForm;
    // clang-format off
    switch (inForm) {
    case kNull:   return ParseParameters(ioContext, false, 0);
    case kS:      return ParseParameters(ioContext, false, 1);
    case kSS:     return ParseParameters(ioContext, false, 2);
    case kD:      return ParseParameters(ioContext, true, 0);
    case kDS:     return ParseParameters(ioContext, true, 1);
    case kDSS:    return ParseParameters(ioContext, true, 2);
    case kDSSS:   return ParseParameters(ioContext, true, 3);
    case kDSSSS:  return ParseParameters(ioContext, true, 4);
    // SINCOS went the other way, from three sources to one in 3.0.
    case kSinCos: return ParseParameters(ioContext, true, IsAtLeast(ioContext, 3, 0) ? 1 : 3);
    case kTexCrd: return ParseParameters(ioContext, true, from14);
    case kTexLd:  return ParseParameters(ioContext, true, from14 + from20);
    case kDcl:    return ParseDeclarationArguments(ioContext);
    case kDef:    break;
    }
    // clang-format on
    return ParseDefinitionArguments(ioContext);
}

// The token count of the parameter is not passed on; the caller adds exactly 1, which fits because
// relative addressing is refused here.
void ParsePredicate(TranslatorContext& ioContext)
{
    SourceArgInfo& predicate = ioContext.instruction.predicate;
    ParseSourceParameter(ioContext, predicate);
    Require(ioContext, predicate.reg.type == RegisterType::kPredicate,
            "Predicated instruction but not predicate register!");
    Require(ioContext, predicate.modifier == SourceModifier::kNone || predicate.modifier == SourceModifier::kNot,
            "Predicated instruction register is not NONE or NOT");
    Require(ioContext, predicate.swizzle.IsIdentity() || predicate.swizzle.IsReplicate(),
            "Predicated instruction register has wrong swizzle");
    Require(ioContext, !predicate.relative, "relative addressing in predicated token");
}

void CheckAvailability(TranslatorContext& ioContext, const InstructionInfo& inInfo)
{
    const bool pixel = IsPixelShader(ioContext);
    if (ioContext.instruction.coissue) {
        Require(ioContext, pixel, "coissue instruction on non-pixel shader");
        Require(ioContext, !IsAtLeast(ioContext, 2, 0), "coissue instruction in Shader Model >= 2.0");
    }
    // Rejects only rows meant for the other shader type, so rows marked for both pass.
    Require(ioContext, inInfo.availability != (pixel ? Availability::kVertex : Availability::kPixel),
            "opcode '%s' not available in this shader type.", inInfo.name);
}

// So that no profile ever has to write a register without a name.
void CheckRegistersExist(TranslatorContext& ioContext)
{
    const auto check = [&](Register inRegister, const char* inRole) {
        if (inRegister.type == RegisterType::kHalfTemporary || inRegister.type > RegisterType::kPredicate)
            AddTranslatorError(ioContext, "unknown register type");
        else if (inRegister.type == RegisterType::kRasterizerOutput || inRegister.type == RegisterType::kMiscellaneous)
            Require(ioContext, RegisterName(ioContext, inRegister).characters[0], "Unknown %s register type.", inRole);
    };
    check(ioContext.instruction.destination.reg, "destination");
    // Goes through the whole array, not just the first sourceCount entries. The unused ones hold
    // their initial values, as the instruction was built anew.
    for (const SourceArgInfo& source : ioContext.instruction.sources)
        check(source.reg, "source");
}

// Runs after emission because the profile may still need the pads and scratch registers of this
// instruction. It also runs after errors, so that the next instruction starts from a clean state
// and ValidateLabel sees the right previous opcode.
void FinishInstruction(TranslatorContext& ioContext)
{
    if (ioContext.resetPads)
        ioContext.pad3x2 = ioContext.pads3x3[0] = ioContext.pads3x3[1] = std::nullopt;
    ioContext.resetPads = false;
    ioContext.profileState.scratchCount = 0;
    ioContext.previousOpcode = ioContext.instruction.opcode;
}

} // namespace

size_t ParseInstructionToken(TranslatorContext& ioContext)
{
    const size_t start = ioContext.cursor;
    const uint32_t token = PeekToken(ioContext);
    // Larger values are not instructions. This test also keeps the lookup below within its table.
    if (field::kLowHalf.Of(token) >= kOpcodeCount)
        return 0;

    const InstructionInfo* info = FindInstruction(Opcode{field::kLowHalf.Of(token)});
    // The field leaves out the instruction token, hence the + 1: an ADD with three parameters
    // stores 3 and takes 4 tokens.
    const uint32_t announcedCount = field::kTokenCount.Of(token) + 1;
    Require(ioContext, !field::kHighBit.Of(token), "instruction token high bit must be zero.");
    // Without a table row the arguments can't be read, so the announced count is the only way to
    // step over them.
    if (!Require(ioContext, info, "Unknown opcode."))
        return announcedCount;

    ioContext.instruction = {
        .opcode = info->opcode,
        .controls = field::kControls.Of(token),
        .coissue = field::kCoissue.Of(token) != 0,
        .predicated = field::kPredicated.Of(token) != 0,
    };
    CheckAvailability(ioContext, *info);
    ReadToken(ioContext);
    uint32_t count = ParseArguments(ioContext, info->form);
    if (ioContext.instruction.predicated) {
        ParsePredicate(ioContext);
        ++count;
    }
    // The caller moves on by the answered count, so the cursor has to go back to where it was.
    SeekToken(ioContext, start);

    if (info->validate)
        info->validate(ioContext);
    // Added after validation, so that a validator sees only the slots of the instructions before
    // its own. DCL and DEF rely on this when they ask for a count of 0.
    ioContext.instructionCount += info->slots;
    if (!HasFailed(ioContext))
        CheckRegistersExist(ioContext);
    if (!HasFailed(ioContext))
        Call(ioContext.profile->EmitInstruction, ioContext);
    FinishInstruction(ioContext);

    // Before 2.0 the count field must be zero, so the length comes from the tokens that were
    // parsed. From 2.0 on, the announced length is answered even if it disagrees with the parsed
    // one.
    if (!IsAtLeast(ioContext, 2, 0)) {
        Require(ioContext, announcedCount == 1, "instruction token count must be zero");
        return count;
    }
    Require(ioContext, count == announcedCount, "wrong token count (%u, not %u) for opcode '%s'.", count,
            announcedCount, info->name);
    return announcedCount;
}

} // namespace NuvexaIF::shader
