#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

// How ARB programs read sources and write results. Both may take lines, and scratch registers, of their own.
namespace NuvexaIF::shader::arb1 {

// A temporary that is free until the instruction ends.
Text TakeScratch(TranslatorContext& ioContext);

Text SourceText(TranslatorContext& ioContext, const SourceArgInfo& inSource);
Text SourceText(TranslatorContext& ioContext, int inSource);
// One component of the source, as the scalar operations need it.
Text ScalarSourceText(TranslatorContext& ioContext, SourceArgInfo inSource, int inComponent = 0);

// Where an instruction's operations put its result until FinishResult has scaled and saturated it.
struct Result {
    Text name;
    bool inScratch;
    const char* suffix; // Of each operation that writes it.
};

// An instruction that writes in several steps must not overwrite a source that a later step reads.
enum class Steps { kOne, kSeveral };

Result BeginResult(TranslatorContext& ioContext, Steps inSteps = Steps::kOne);
// What follows an operation's name to write these components of the result.
Text TargetText(const TranslatorContext& inContext, const Result& inResult, Mask inMask);
void FinishResult(TranslatorContext& ioContext, const Result& inResult);

// The whole of a result that takes one operation. The operands are joined already.
void EmitOperation(TranslatorContext& ioContext, const char* inOperation, const Text& inOperands);

} // namespace NuvexaIF::shader::arb1
