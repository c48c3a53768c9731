#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

// The arguments of the instructions that declare. Each answers the instruction's token count.
namespace NuvexaIF::shader {

int ParseDeclarationArguments(TranslatorContext& ioContext);
int ParseDefinitionArguments(TranslatorContext& ioContext);

} // namespace NuvexaIF::shader
