#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

// The token format can say things that no OpenGL language can, such as a sum of samplers. The profiles for those
// languages report them here, rather than write a text that a driver would refuse.
namespace NuvexaIF::shader {

enum class Outputs { kWriteOnly, kReadable };

// Of the instruction in hand, once it has been written without an error.
void CheckInstructionExpressible(TranslatorContext& ioContext, Outputs inOutputs);

// Once all is declared.
void CheckProgramExpressible(TranslatorContext& ioContext);

} // namespace NuvexaIF::shader
