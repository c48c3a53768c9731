/*
 * Supplies the functions that the translator calls through kGLSLProfile to build a whole GLSL
 * shader. BeginProgram opens main, EmitInstruction offers each instruction to a chain of emitters,
 * and EndProgram closes the last function if needed. The Declare functions give registers,
 * uniforms, samplers and attributes the names that the emitted code uses, often as macros over one
 * uniform array per type. CompleteProgram needs the final uniform counts, so it must come after
 * the declarations.
 */
#include "shadertranslator/bytecode/InstructionTable.h"
#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/profiles/AttributeBindings.h"
#include "shadertranslator/profiles/Common.h"
#include "shadertranslator/profiles/Expressibility.h"
#include "shadertranslator/profiles/Output.h"
#include "shadertranslator/profiles/ShaderProfile.h"
#include "shadertranslator/profiles/glsl/Emitters.h"
#include "shadertranslator/profiles/glsl/Operands.h"

// Writes the OpenGL Shading Language: the frame of the program and its declarations.
namespace NuvexaIF::shader {
namespace glsl {
namespace {

using enum RegisterType;

void BeginProgram(TranslatorContext& ioContext, std::string_view inProfileName)
{
    // GLSL wants the version directive ahead of everything but comments and white space, so it
    // goes into the header first. Any profile name other than glsl120 gets version 110.
    WriteLineTo(ioContext, Section::kHeader, inProfileName == "glsl120" ? "#version 120" : "#version 110");
    WriteLineTo(ioContext, Section::kEntry, "void main()");
    WriteLineTo(ioContext, Section::kEntry, "{");
    // The opening brace was written without Open, so the level that CloseFunction later takes back
    // is set here.
    ioContext.indentation = 1;
}

bool EmitDefinition(TranslatorContext& ioContext)
{
    const Instruction& instruction = ioContext.instruction;
    // A lambda, so that the name is built only once the opcode is known to be a definition.
    const auto name = [&] { return VariableName(ioContext, instruction.destination.reg); };
    if (instruction.opcode == Opcode::DEF)
        Declare(ioContext, "const vec4 %s = vec4(%s);", name(), FloatListText(ioContext, instruction.values));
    else if (instruction.opcode == Opcode::DEFI)
        Declare(ioContext, "const ivec4 %s = ivec4(%s);", name(), IntegerListText(instruction.values));
    else if (instruction.opcode == Opcode::DEFB)
        Declare(ioContext, "const bool %s = %s;", name(), instruction.values[0] ? "true" : "false");
    else
        return false;
    return true;
}

void EmitInstruction(TranslatorContext& ioContext)
{
    const Instruction& instruction = ioContext.instruction;
    // The chain stops at the first emitter that accepts the instruction, and the error is added
    // only when all four refuse it.
    if (!WritesNoCode(instruction.opcode) && !EmitArithmetic(ioContext) && !EmitFlowControl(ioContext) &&
        !EmitTextureOperation(ioContext) && !EmitDefinition(ioContext))
        AddTranslatorError(ioContext, "%s unimplemented in glsl profile", InstructionName(ioContext));
    // An empty mask makes Assign write nothing, so a predicate on such an instruction changes
    // nothing and is let through.
    const bool writesNothing = instruction.hasDestination && instruction.destination.mask == 0;
    if (!HasFailed(ioContext) && !writesNothing)
        Require(ioContext, !instruction.predicated, "predicated destinations unsupported");
    CheckInstructionExpressible(ioContext, Outputs::kReadable);
}

void EndProgram(TranslatorContext& ioContext)
{
    // A final RET has already closed the function, and a second call would write a brace too many.
    if (ioContext.previousOpcode != Opcode::RET)
        CloseFunction(ioContext);
}

void DeclareRegister(TranslatorContext& ioContext, const Register& inRegister)
{
    const Text name = VariableName(ioContext, inRegister);
    // Registers of a type or shader kind without a branch below get no declaration here.
    const bool pixel = IsPixelShader(ioContext);
    if (inRegister.type == kTemporary)
        Declare(ioContext, "vec4 %s;", name);
    else if (inRegister.type == kPredicate)
        Declare(ioContext, pixel ? "bool %s;" : "bvec4 %s;", name);
    else if (inRegister.type == kLabel)
        ReportUndefinedLabel(ioContext, inRegister);
    else if (inRegister.type == kAddress && !pixel)
        Declare(ioContext, "ivec4 %s;", name);
    else if (inRegister.type == kTexture)
        Declare(ioContext, "vec4 %s = gl_TexCoord[%d];", name, inRegister.number);
}

void DeclareArray(TranslatorContext& ioContext, ConstantVariable& ioVariable)
{
    // A position of zero or more marks an array that has been placed. Two with the same base would
    // define the same ARRAYBASE macro twice.
    const auto sharesName = [&](const ConstantVariable& inOther) {
        return inOther.emitPosition >= 0 && inOther.base == ioVariable.base;
    };
    Require(ioContext, std::ranges::none_of(ioContext.variables, sharesName), "two indexed arrays begin at c%d",
            ioVariable.base);
    // The array starts at the next free slot of the float uniforms. With four slots taken, an
    // array based at c10 gives "#define ARRAYBASE_10 4". The count itself is not raised here.
    ioVariable.emitPosition = ioContext.floatUniformCount;
    Declare(ioContext, "#define ARRAYBASE_%d %d", ioVariable.base, ioVariable.emitPosition);
}

// Version 110 has no array constants, so the caller sets these like uniforms.
void DeclareConstantArray(TranslatorContext& ioContext, ConstantVariable& inVariable)
{
    Declare(ioContext, "uniform vec4 %s[%d];", ConstantArrayName(ioContext, inVariable), inVariable.count);
}

// Makes the register's name a macro for one array element. An element of an indexed array keeps
// its place within that array; any other uniform takes the current count as its index, so the
// fourth one of its type gets index 3. The count is read but not raised.
void DeclareUniform(TranslatorContext& ioContext, const RegisterEntry& inUniform)
{
    const DataType type = GetDataType(inUniform.reg.type);
    const ConstantVariable* array = inUniform.array;
    Declare(ioContext, "#define %s %s[%d]", VariableName(ioContext, inUniform.reg),
            array && array->firstConstant ? ConstantArrayName(ioContext, *array) : UniformArrayName(ioContext, type),
            array ? IndexInArray(*array, inUniform.reg) : UniformCount(ioContext, type));
}

void DeclareSampler(TranslatorContext& ioContext, const RegisterEntry& inSampler)
{
    const char* type = SamplerKindText(inSampler.samplerKind, {"sampler2D", "samplerCube", "sampler3D"});
    if (!Require(ioContext, type, "BUG: used a sampler we don't know how to define."))
        return;
    const Text name = VariableName(ioContext, inSampler.reg);
    Declare(ioContext, "uniform %s %s;", type, name);
    // The bump matrix and the luminance values take two more slots of the float uniform array, and
    // EmitBump reads them by these names. From a count of 5 they get slots 5 and 6 and leave it at
    // 7, so the array that CompleteProgram declares has room for them.
    if (inSampler.bumpEnvironment) {
        for (const char* suffix : {"texbem", "texbeml"})
            Declare(ioContext, "#define %s_%s %s[%d]", name, suffix, UniformArrayName(ioContext, DataType::kFloat),
                    ioContext.floatUniformCount++);
    }
}

// Colour output has two entries because GLSL does not let one shader write both gl_FragColor and
// gl_FragData.
constexpr AttributeBindings kBindings{
    .position = "gl_Position",
    .pointSize = "gl_PointSize",
    .fog = "gl_FogFragCoord",
    .outputColors = {"gl_FrontColor", "gl_FrontSecondaryColor"},
    .outputTexCoord = "gl_TexCoord[%d]",
    .inputColors = {"gl_Color", "gl_SecondaryColor"},
    .inputTexCoord = "gl_TexCoord[%d]",
    .pixelPosition = "gl_FragCoord",
    .onlyColor = "gl_FragColor",
    .indexedColor = "gl_FragData[%d]",
    .depth = "gl_FragDepth",
};

void DeclareAttribute(TranslatorContext& ioContext, const RegisterEntry& inAttribute)
{
    const Text name = VariableName(ioContext, inAttribute.reg);
    if (!Require(ioContext, !(inAttribute.modifiers & kCentroid), "centroid unsupported in %s profile",
                 ioContext.profile->name))
        return;
    // Turns the bool into the sign that shader code expects of the face register. The order of the
    // tests matters: vertex inputs become generic attributes before the built-in names are looked
    // up.
    if (inAttribute.reg == kFace)
        Declare(ioContext, "float %s = gl_FrontFacing ? 1.0 : -1.0;", name);
    else if (inAttribute.reg.type == kInput && !IsPixelShader(ioContext))
        Declare(ioContext, "attribute vec4 %s;", name);
    else if (const std::optional<Text> builtIn = FindBinding(ioContext, inAttribute, kBindings))
        Declare(ioContext, "#define %s %s", name, *builtIn);
    else if (!IsPixelShader(ioContext))
        Declare(ioContext, "vec4 %s;", name);
}

void CompleteProgram(TranslatorContext& ioContext)
{
    Declare(ioContext, "");
    CheckProgramExpressible(ioContext);
    Require(ioContext, !ioContext.relativeInputAddressing, "Relative addressing of input registers not supported.");
    // The arrays can only be sized now that the counts are final. A type that is not used is
    // skipped, since GLSL has no arrays of size zero. Coming last in the header also keeps them
    // behind any extension directives, which must precede other code.
    for (const DataType type : {DataType::kFloat, DataType::kInteger, DataType::kBoolean}) {
        if (const int count = UniformCount(ioContext, type))
            WriteLineTo(ioContext, Section::kHeader, "uniform %s %s[%d];", ElementTypeName(type),
                        UniformArrayName(ioContext, type), count);
    }
}

} // namespace
} // namespace glsl

// Being constinit, the table is ready before any dynamic initialisation runs.
constinit const ShaderProfile kGLSLProfile{
    .name = "glsl",
    .needsConstantTable = true,
    .BeginProgram = glsl::BeginProgram,
    .EmitInstruction = glsl::EmitInstruction,
    .EndProgram = glsl::EndProgram,
    .DeclareRegister = glsl::DeclareRegister,
    .DeclareArray = glsl::DeclareArray,
    .DeclareConstantArray = glsl::DeclareConstantArray,
    .DeclareUniform = glsl::DeclareUniform,
    .DeclareSampler = glsl::DeclareSampler,
    .DeclareAttribute = glsl::DeclareAttribute,
    .CompleteProgram = glsl::CompleteProgram,
    .RegisterVariableName = glsl::VariableName,
    .ConstantArrayVariableName = glsl::ConstantArrayName,
};

} // namespace NuvexaIF::shader
