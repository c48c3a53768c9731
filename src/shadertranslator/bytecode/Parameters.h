#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

// Each reads one parameter at the cursor and answers how many tokens it takes.
namespace NuvexaIF::shader {

int ParseDestinationParameter(TranslatorContext& ioContext, DestArgInfo& outDestination);
int ParseSourceParameter(TranslatorContext& ioContext, SourceArgInfo& outSource);

} // namespace NuvexaIF::shader
