#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

// How GLSL names registers, reads sources and assigns results.
namespace NuvexaIF::shader::glsl {

Text VariableName(const TranslatorContext& inContext, Register inRegister);
Text ConstantArrayName(const TranslatorContext& inContext, const ConstantVariable& inVariable);
// The array that holds all uniforms of the type, and the type of its elements.
Text UniformArrayName(const TranslatorContext& inContext, DataType inType);
const char* ElementTypeName(DataType inType);

// The source as a value with as many components as the mask.
Text SourceText(TranslatorContext& ioContext, const SourceArgInfo& inSource, Mask inMask);
Text SourceText(TranslatorContext& ioContext, int inSource, Mask inMask);
// Under the destination's mask.
Text SourceText(TranslatorContext& ioContext, int inSource);

// A scalar expression as a value with as many components as the mask.
Text Widen(const Text& inScalar, Mask inMask);

// Assigns an expression that has as many components as the mask, with the destination's shift and saturation.
void Assign(TranslatorContext& ioContext, Mask inMask, const Text& inExpression);
void Assign(TranslatorContext& ioContext, const Text& inExpression);
// Assigns those components of a four-component expression that the destination's mask asks for.
void AssignFromVec4(TranslatorContext& ioContext, const Text& inExpression, Swizzle inSwizzle = {});

} // namespace NuvexaIF::shader::glsl
