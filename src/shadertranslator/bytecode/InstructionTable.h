#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

namespace NuvexaIF::shader {

// Which parameters follow the opcode: D is a destination and S a source. The rest have forms of their own.
enum class ArgumentForm { kNull, kD, kS, kSS, kDS, kDSS, kDSSS, kDSSSS, kDef, kDcl, kSinCos, kTexCrd, kTexLd };

enum class Availability { kBoth, kPixel, kVertex };

using InstructionStep = void (*)(TranslatorContext& ioContext);

struct InstructionInfo {
    Opcode opcode;
    const char* name;
    int slots;
    Availability availability;
    ArgumentForm form;
    InstructionStep validate; // May be null.
};

// Null for a reserved opcode.
const InstructionInfo* FindInstruction(Opcode inOpcode);

// The name of the instruction in hand.
const char* InstructionName(const TranslatorContext& inContext);

// Of M4X4 and its kin. The rows are the sources from the second on.
struct MatrixShape {
    int columns;
    int rows;
};

MatrixShape GetMatrixShape(Opcode inOpcode);

} // namespace NuvexaIF::shader
