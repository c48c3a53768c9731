/*
 * Frames an ARB assembly program and declares what it uses. BeginProgram turns the profile's name
 * into feature flags that the later steps and the emitters consult. Each instruction is then
 * offered to the emitters in turn, and once all tokens are read the declaration functions name
 * registers, uniforms and attributes. Uniforms take their places in program.local from the running
 * uniform counts, so the order of declarations matters. CompleteProgram adds what is known only at
 * the end, such as the number of scratch registers and the options for the header.
 */
#include "shadertranslator/bytecode/InstructionTable.h"
#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/profiles/AttributeBindings.h"
#include "shadertranslator/profiles/Common.h"
#include "shadertranslator/profiles/Expressibility.h"
#include "shadertranslator/profiles/Output.h"
#include "shadertranslator/profiles/ShaderProfile.h"
#include "shadertranslator/profiles/arb1/Emitters.h"

// Writes ARB vertex and fragment programs, plain or with the NV extensions: the program's frame and its declarations.
namespace NuvexaIF::shader {
namespace arb1 {
namespace {

using enum RegisterType;

void BeginProgram(TranslatorContext& ioContext, std::string_view inProfileName)
{
    ProfileState& state = ioContext.profileState;
    // The flags are cumulative: nv4 implies nv3, and nv3 implies branching. Any other name leaves
    // all three off, which gives plain ARB programs.
    state.nv4 = inProfileName == "nv4";
    state.nv3 = state.nv4 || inProfileName == "nv3";
    state.branching = state.nv3 || inProfileName == "nv2";

    const bool pixel = IsPixelShader(ioContext);
    WriteLineTo(ioContext, Section::kHeader, state.nv4 ? "!!NV%s4.0" : "!!ARB%s1.0", pixel ? "fp" : "vp");
    // NV4 has a header of its own and needs no option. An nv3 vertex program asks for
    // NV_vertex_program3, while nv2 programs and nv3 fragment programs ask for version 2.
    if (state.branching && !state.nv4)
        WriteLineTo(ioContext, Section::kHeader, "OPTION NV_%s_program%d;", pixel ? "fragment" : "vertex",
                    state.nv3 && !pixel ? 3 : 2);
}

// False means that the instruction is no definition, which lets EmitInstruction go on to its
// error.
bool EmitDefinition(TranslatorContext& ioContext)
{
    const Instruction& instruction = ioContext.instruction;
    const auto name = [&] { return RegisterName(ioContext, instruction.destination.reg); };
    if (instruction.opcode == Opcode::DEF)
        Declare(ioContext, "PARAM %s = { %s };", name(), FloatListText(ioContext, instruction.values));
    else if (instruction.opcode == Opcode::DEFI)
        Declare(ioContext, "PARAM %s = { %s };", name(), IntegerListText(instruction.values));
    else if (instruction.opcode == Opcode::DEFB)
        Declare(ioContext, "PARAM %s = %d;", name(), instruction.values[0]);
    else
        return false;
    return true;
}

void EmitInstruction(TranslatorContext& ioContext)
{
    const Instruction& instruction = ioContext.instruction;
    const bool writesNothing = instruction.hasDestination && instruction.destination.mask == 0;
    // The chain stops at the first emitter that accepts the instruction, and the error is reached
    // only if all four decline. An instruction with an empty write mask counts as done, since it
    // would change nothing.
    if (!WritesNoCode(instruction.opcode) && !writesNothing && !EmitArithmetic(ioContext) &&
        !EmitFlowControl(ioContext) && !EmitTextureOperation(ioContext) && !EmitDefinition(ioContext))
        AddTranslatorError(ioContext, "%s unimplemented in arb1 profile",
                           instruction.opcode == Opcode::BREAKC ? "BREAKC" : InstructionName(ioContext));
    // Runs also for instructions that wrote no code. Result variables cannot be read back in ARB
    // programs, hence write-only outputs.
    CheckInstructionExpressible(ioContext, Outputs::kWriteOnly);
}

void EndProgram(TranslatorContext& ioContext)
{
    ioContext.section = Section::kBody;
    // Pixel shaders before 2.0 leave their color in r0 and never name an output, so the output is
    // marked as used here and filled by a last move.
    if (IsPixelShader(ioContext) && !IsAtLeast(ioContext, 2, 0)) {
        UseRegister(ioContext, kFirstColorOutput);
        WriteLine(ioContext, "MOV oC0, r0;");
    }
    WriteLine(ioContext, "END");
}

void DeclareTemporary(TranslatorContext& ioContext, const Text& inName)
{
    Declare(ioContext, "%s %s;", ioContext.profileState.nv4 ? "FLOAT TEMP" : "TEMP", inName);
}

void DeclareRegister(TranslatorContext& ioContext, const Register& inRegister)
{
    const ProfileState& state = ioContext.profileState;
    const Text name = RegisterName(ioContext, inRegister);
    if (inRegister.type == kTemporary) {
        DeclareTemporary(ioContext, name);
    } else if (inRegister.type == kLabel) {
        ReportUndefinedLabel(ioContext, inRegister);
    } else if (inRegister.type != kAddress) {
        AddTranslatorError(ioContext, "BUG: we used a register we don't know how to define.");
    } else if (!IsPixelShader(ioContext)) {
        Declare(ioContext, state.nv4 ? "INT TEMP %s;" : "ADDRESS %s;", name);
        // EmitMoveToAddress does its rounding in this float register, because an ADDRESS register
        // cannot serve as an operand of ordinary arithmetic.
        if (!state.branching)
            Declare(ioContext, "TEMP addr%d;", inRegister.number);
    } else {
        // In a pixel shader this is a texture register, which instructions may overwrite. An
        // ATTRIB is read-only, so a temporary takes a copy of the coordinate at entry.
        DeclareTemporary(ioContext, name);
        WriteLineTo(ioContext, Section::kEntry, "MOV %s, fragment.texcoord[%d];", name, inRegister.number);
    }
}

// Uniforms of every type share one run of local parameters.
int NextLocalIndex(const TranslatorContext& inContext)
{
    // With 3 float, 1 integer and no boolean uniforms declared, the next free parameter is 4.
    return inContext.floatUniformCount + inContext.integerUniformCount + inContext.booleanUniformCount;
}

void DeclareArray(TranslatorContext& ioContext, ConstantVariable& ioVariable)
{
    // The position is kept in the variable for later use. The range includes its end, so 3 entries
    // from position 4 give program.local[4..6].
    const int first = ioVariable.emitPosition = NextLocalIndex(ioContext);
    Declare(ioContext, "PARAM %s[%d] = { program.local[%d..%d] };", AssemblyArrayName(ioContext, ioVariable),
            ioVariable.count, first, first + ioVariable.count - 1);
}

// The array must have a first constant. From there on the next float constants fill it, and
// constants of other types in between are skipped without being counted. Every entry but the last
// gets a comma: with a count of 2, the first leaves one to go and the second leaves none.
void DeclareConstantArray(TranslatorContext& ioContext, ConstantVariable& inVariable)
{
    Declare(ioContext, "PARAM %s[%d] = {", AssemblyArrayName(ioContext, inVariable), inVariable.count);
    int left = inVariable.count;
    for (const DefinedConstant& constant : std::span(ioContext.constants).subspan(*inVariable.firstConstant)) {
        if (left > 0 && constant.value.type == DataType::kFloat)
            Declare(ioContext, --left > 0 ? "\t{ %s }," : "\t{ %s }", FloatListText(ioContext, constant.value.bits));
    }
    Declare(ioContext, "};");
}

// There are three cases. A uniform in an array with values of its own names an entry of that
// array, one in another array names its place in program.local, and one outside any array takes
// the next free parameter. The counts are not advanced here.
void DeclareUniform(TranslatorContext& ioContext, const RegisterEntry& inUniform)
{
    const ConstantVariable* array = inUniform.array;
    Declare(ioContext, "PARAM %s = %s[%d];", RegisterName(ioContext, inUniform.reg),
            array && array->firstConstant ? AssemblyArrayName(ioContext, *array) : Format("program.local"),
            array ? IndexInArray(*array, inUniform.reg) : NextLocalIndex(ioContext));
}

// Each bump environment takes two parameters beyond the shader's own uniforms, and they are
// counted here so that the next sampler does not get the same ones. If 5 are taken, s0_texbem is
// program.local[5] and s0_texbeml is program.local[6].
void DeclareSampler(TranslatorContext& ioContext, const RegisterEntry& inSampler)
{
    if (!inSampler.bumpEnvironment)
        return;
    for (const char* suffix : {"texbem", "texbeml"}) {
        Declare(ioContext, "PARAM s%d_%s = program.local[%d];", inSampler.reg.number, suffix,
                NextLocalIndex(ioContext));
        ++ioContext.floatUniformCount;
    }
}

// Vertex inputs have no entry here, since DeclareAttribute numbers them itself.
constexpr AttributeBindings kBindings{
    .position = "result.position",
    .pointSize = "result.pointsize",
    .fog = "result.fogcoord",
    .outputColors = {"result.color.primary", "result.color.secondary"},
    .outputTexCoord = "result.texcoord[%d]",
    .inputColors = {"fragment.color.primary", "fragment.color.secondary"},
    .inputTexCoord = "fragment.texcoord[%d]",
    .pixelPosition = "fragment.position",
    .onlyColor = "result.color",
    .indexedColor = "result.color[%d]",
    .depth = "result.depth",
};

void DeclareAttribute(TranslatorContext& ioContext, const RegisterEntry& inAttribute)
{
    ProfileState& state = ioContext.profileState;
    const Text name = RegisterName(ioContext, inAttribute.reg);
    const bool pixel = IsPixelShader(ioContext);
    const bool output = IsOutputRegister(inAttribute.reg.type);
    const bool centroid = inAttribute.modifiers & kCentroid;
    if (!RequireSupport(ioContext, !centroid || state.nv4, "centroid"))
        return;
    const char* keyword = output ? "OUTPUT" : centroid ? "CENTROID ATTRIB" : "ATTRIB";

    if (inAttribute.reg == kFace) {
        if (RequireSupport(ioContext, state.nv4, "vFace"))
            Declare(ioContext, "%s %s = fragment.facing;", keyword, name);
    } else if (!pixel && !output) {
        // Vertex inputs are numbered in the order of their declaration, whatever their usage or
        // register number.
        Declare(ioContext, "ATTRIB %s = vertex.attrib[%d];", name, state.inputCount++);
    } else if (const std::optional<Text> binding = FindBinding(ioContext, inAttribute, kBindings)) {
        Declare(ioContext, "%s %s = %s;", keyword, name, *binding);
        // CompleteProgram looks at this to decide whether the fixed pipeline must supply the
        // position.
        state.declaredPosition |= !pixel && GetOutputUsage(ioContext, inAttribute).first == Usage::kPosition;
    } else if (!pixel) {
        // A vertex output without a binding still needs something that instructions can write to.
        // Its value goes no further.
        DeclareTemporary(ioContext, name);
    }
}

void CompleteProgram(TranslatorContext& ioContext)
{
    const ProfileState& state = ioContext.profileState;
    CheckProgramExpressible(ioContext);
    Require(ioContext, state.branching || !ioContext.relativeInputAddressing,
            "Relative addressing of input registers not supported.");
    // A vertex program has to write a position or ask for the fixed transformation. Each section
    // has its own buffer, so the option still lands in the header at this late point.
    if (!IsPixelShader(ioContext) && !state.declaredPosition)
        WriteLineTo(ioContext, Section::kHeader, "OPTION ARB_position_invariant;");
    if (IsPixelShader(ioContext) && ioContext.severalColorOutputs)
        WriteLineTo(ioContext, Section::kHeader, "OPTION ARB_draw_buffers;");

    // The highest number in use at once is known only now, and scratch registers are reused
    // between instructions.
    for (int i = 0; i < state.mostScratches; ++i)
        DeclareTemporary(ioContext, Format("scratch%d", i));
    // Structured flow needs no counters of ours. Otherwise a highest count of 2 declares rep0 and
    // rep1.
    for (int i = 0; i < ioContext.highestRepCount && !HasStructuredFlow(ioContext); ++i)
        Declare(ioContext, "TEMP rep%d;", i);
}

} // namespace
} // namespace arb1

// BeginPhase is left null, so Call skips it.
constinit const ShaderProfile kARB1Profile{
    .name = "arb1",
    .needsConstantTable = true,
    .BeginProgram = arb1::BeginProgram,
    .EmitInstruction = arb1::EmitInstruction,
    .EndProgram = arb1::EndProgram,
    .DeclareRegister = arb1::DeclareRegister,
    .DeclareArray = arb1::DeclareArray,
    .DeclareConstantArray = arb1::DeclareConstantArray,
    .DeclareUniform = arb1::DeclareUniform,
    .DeclareSampler = arb1::DeclareSampler,
    .DeclareAttribute = arb1::DeclareAttribute,
    .CompleteProgram = arb1::CompleteProgram,
    .RegisterVariableName = RegisterName,
    .ConstantArrayVariableName = AssemblyArrayName,
};

} // namespace NuvexaIF::shader
