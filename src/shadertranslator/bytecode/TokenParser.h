#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

namespace NuvexaIF::shader {

// Walks the whole stream and has the profile write it. It goes on after an error, so that one call finds them all.
void ParseTokens(TranslatorContext& ioContext, const char* inProfileName);

} // namespace NuvexaIF::shader
