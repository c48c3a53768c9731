#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

// The state functions of the instruction table. Each checks the instruction in hand beyond its syntax and records what
// it declares or opens, whether or not the instruction has failed already.
namespace NuvexaIF::shader {

void ValidateBreak(TranslatorContext& ioContext);
void ValidateBreakC(TranslatorContext& ioContext);
void ValidateBreakP(TranslatorContext& ioContext);
void ValidateCall(TranslatorContext& ioContext);
void ValidateCmp(TranslatorContext& ioContext);
void ValidateCnd(TranslatorContext& ioContext);
void ValidateDcl(TranslatorContext& ioContext);
void ValidateDef(TranslatorContext& ioContext);
void ValidateDp2Add(TranslatorContext& ioContext);
void ValidateDp4(TranslatorContext& ioContext);
void ValidateElse(TranslatorContext& ioContext);
void ValidateEndIf(TranslatorContext& ioContext);
void ValidateEndLoop(TranslatorContext& ioContext);
void ValidateEndRep(TranslatorContext& ioContext);
void ValidateFrc(TranslatorContext& ioContext);
void ValidateIf(TranslatorContext& ioContext);
void ValidateIfc(TranslatorContext& ioContext);
void ValidateLabel(TranslatorContext& ioContext);
void ValidateLog(TranslatorContext& ioContext);
void ValidateLoop(TranslatorContext& ioContext);
void ValidateMatrix(TranslatorContext& ioContext);
void ValidateMova(TranslatorContext& ioContext);
void ValidatePow(TranslatorContext& ioContext);
void ValidateRcp(TranslatorContext& ioContext);
void ValidateRep(TranslatorContext& ioContext);
void ValidateSetp(TranslatorContext& ioContext);
void ValidateSinCos(TranslatorContext& ioContext);
void ValidateTexBem(TranslatorContext& ioContext);
void ValidateTexCrd(TranslatorContext& ioContext);
void ValidateTexKill(TranslatorContext& ioContext);
void ValidateTexLd(TranslatorContext& ioContext);
void ValidateTexLdl(TranslatorContext& ioContext);
void ValidateTexM3x2Pad(TranslatorContext& ioContext);
void ValidateTexM3x2Tex(TranslatorContext& ioContext);
void ValidateTexM3x3(TranslatorContext& ioContext);
void ValidateTexM3x3Pad(TranslatorContext& ioContext);

// Reports the blocks that a subroutine, or the shader, leaves open.
void CheckBlocksEnded(TranslatorContext& ioContext);

} // namespace NuvexaIF::shader
