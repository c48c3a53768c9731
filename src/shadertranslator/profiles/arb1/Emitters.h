#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

namespace NuvexaIF::shader::arb1 {

// Each writes the instruction in hand if it is of its kind, and answers whether it is.
bool EmitArithmetic(TranslatorContext& ioContext);
bool EmitFlowControl(TranslatorContext& ioContext);
bool EmitTextureOperation(TranslatorContext& ioContext);

// NV4 and the branching fragment programs have IF, REP and NRM. The branching vertex programs have to jump.
inline bool HasStructuredFlow(const TranslatorContext& inContext)
{
    return inContext.profileState.nv4 || (inContext.profileState.branching && IsPixelShader(inContext));
}

// Reports "<what> unsupported in arb1 profile" unless the condition holds.
inline bool RequireSupport(TranslatorContext& ioContext, bool inCondition, const char* inWhat)
{
    return Require(ioContext, inCondition, "%s unsupported in arb1 profile", inWhat);
}

} // namespace NuvexaIF::shader::arb1
