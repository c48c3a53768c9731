/*
 * Writes branches, loops, calls and subroutines as GLSL blocks, and keeps the indentation in step
 * with the braces. Open and Close must balance over the whole instruction stream, since a block is
 * opened by one instruction and closed by a later one. Calls and labels have to agree on whether
 * the loop counter aL is passed, and CloseFunction ends whichever function is being written.
 */
#include "shadertranslator/profiles/glsl/Emitters.h"

#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/profiles/Common.h"
#include "shadertranslator/profiles/Output.h"
#include "shadertranslator/profiles/glsl/Operands.h"

namespace NuvexaIF::shader::glsl {
namespace {

// The line is written before the indentation grows, while Close shrinks it before writing, so both
// braces stand at the same level.
void Open(TranslatorContext& ioContext, const char* inFormat, const auto&... inArguments)
{
    WriteLine(ioContext, inFormat, inArguments...);
    ++ioContext.indentation;
}

void Close(TranslatorContext& ioContext)
{
    --ioContext.indentation;
    WriteLine(ioContext, "}");
}

Text Condition(TranslatorContext& ioContext, int inSource)
{
    return SourceText(ioContext, inSource, kMaskX);
}

// The constant holds the count, the start and the step.
void EmitLoop(TranslatorContext& ioContext)
{
    // Source 1 is the integer constant.
    const Text limits = VariableName(ioContext, ioContext.instruction.sources[1].reg);
    Open(ioContext, "{");
    WriteLine(ioContext, "int aL = %s.y;", limits);
    Open(ioContext, "for (int aLcount = 0; aLcount < %s.x; aLcount++, aL += %s.z) {", limits, limits);
}

// Inside a loop the counter goes along as an argument, because aL is local to the caller's block
// and the subroutine could not see it otherwise.
Text CallText(TranslatorContext& ioContext)
{
    return Format("%s(%s);", VariableName(ioContext, GetCalledLabel(ioContext)), ioContext.loopCount > 0 ? "aL" : "");
}

void EmitLabel(TranslatorContext& ioContext)
{
    // The parameter list depends on where the calls stand, and must match what CallText writes for
    // them.
    const CallSite site = BeginSubroutine(ioContext);
    const Text head = Format("void %s(%s)", VariableName(ioContext, ioContext.instruction.sources[0].reg),
                             site == CallSite::kInsideLoop ? "int aL" : "");
    // An earlier subroutine may be the caller.
    if (site != CallSite::kNone)
        Declare(ioContext, "%s;", head);
    WriteLine(ioContext, "%s", head);
    Open(ioContext, "{");
}

} // namespace

void CloseFunction(TranslatorContext& ioContext)
{
    // Pixel shaders before 2.0 leave their result in the first temporary, so it is copied to the
    // colour output before the closing brace.
    if (IsPixelShader(ioContext) && !IsAtLeast(ioContext, 2, 0)) {
        UseRegister(ioContext, kFirstColorOutput);
        WriteLine(ioContext, "%s = %s;", VariableName(ioContext, kFirstColorOutput),
                  VariableName(ioContext, kFirstTemporary));
    }
    Close(ioContext);
    WriteLine(ioContext, "");
    // Set only after the brace is written, so that the brace stays with its own function and what
    // follows goes to the subroutines.
    ioContext.section = Section::kSubroutines;
}

bool EmitFlowControl(TranslatorContext& ioContext)
{
    using enum Opcode;
    // The depth is part of the counter's name, so nested REP loops at different depths have
    // different counters.
    const int depth = ioContext.repCount;
    // clang-format off
    switch (ioContext.instruction.opcode) {
    case IF:      Open(ioContext, "if (%s) {", Condition(ioContext, 0)); break;
    case IFC:     Open(ioContext, "if %s {", Comparison(ioContext, kMaskX)); break;
    // The closing and the opening brace share a line, so the indentation is taken back by hand
    // instead of through Close.
    case ELSE:    --ioContext.indentation; Open(ioContext, "} else {"); break;
    case ENDIF:   Close(ioContext); break;
    case REP:     Open(ioContext, "for (int rep%d = 0; rep%d < %s; rep%d++) {", depth, depth, Condition(ioContext, 0), depth); break;
    case ENDREP:  Close(ioContext); break;
    case LOOP:    EmitLoop(ioContext); break;
    case ENDLOOP: Close(ioContext); Close(ioContext); break;
    case BREAK:   WriteLine(ioContext, "break;"); break;
    case BREAKC:  WriteLine(ioContext, "if %s { break; }", Comparison(ioContext, kMaskX)); break;
    case BREAKP:  WriteLine(ioContext, "if (%s) { break; }", Condition(ioContext, 0)); break;
    case CALL:    WriteLine(ioContext, "%s", CallText(ioContext)); break;
    // Source 0 is the label to call, so the condition is source 1.
    case CALLNZ:  WriteLine(ioContext, "if (%s) { %s }", Condition(ioContext, 1), CallText(ioContext)); break;
    case LABEL:   EmitLabel(ioContext); break;
    case RET:     CloseFunction(ioContext); break;
    default:      return false;
    }
    // clang-format on
    return true;
}

} // namespace NuvexaIF::shader::glsl
