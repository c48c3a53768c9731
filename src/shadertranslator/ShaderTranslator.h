#pragma once

#include "shadertranslator/ShaderError.h"

#include <span>

// Translates Direct3D 9 shader bytecode. It keeps no state, throws nothing, and is safe on any input.
namespace NuvexaIF::shader {

enum class ShaderType : uint32_t { kUnknown, kPixel, kVertex };
enum class DataType : uint32_t { kFloat, kInteger, kBoolean };
enum class TextureType : uint32_t { k2D, kCube, kVolume };

enum class Usage : int32_t {
    kUnknown = -1,
    kPosition,
    kBlendWeight,
    kBlendIndices,
    kNormal,
    kPointSize,
    kTexCoord,
    kTangent,
    kBinormal,
    kTessFactor,
    kPositionT,
    kColor,
    kFog,
    kDepth,
    kSample,
};

// The vertex input of this usage delivers its components in another order.
struct ShaderSwizzle {
    Usage usage;
    uint32_t index;
    uint8_t selectors[4]; // 0 to 3 for x to w.
};
static_assert(sizeof(ShaderSwizzle) == 12);

// Overrides the texture type of a sampler.
struct ShaderSamplerMap {
    uint32_t index;
    TextureType type;
};
static_assert(sizeof(ShaderSamplerMap) == 8);

struct ShaderUniform {
    DataType type;
    int32_t index;
    int32_t arrayCount; // 0 for a single register.
    bool constant;      // The shader itself defines the values.
    const char* name;
};

struct ShaderConstant {
    DataType type;
    int32_t index;
    uint32_t bits[4]; // Four floats, four integers, or one 0 or 1.
};

struct ShaderSampler {
    TextureType type;
    int32_t index;
    const char* name;
    bool bumpEnvironment;
};

struct ShaderAttribute {
    Usage usage;
    int32_t index;
    const char* name;
};

struct ShaderSymbolMember;

struct ShaderTypeInfo {
    uint32_t parameterClass;
    uint32_t parameterType;
    uint32_t rows;
    uint32_t columns;
    uint32_t elements;
    uint32_t memberCount;
    const ShaderSymbolMember* members;
};

struct ShaderSymbolMember {
    const char* name;
    ShaderTypeInfo info;
};

enum class RegisterSet : uint32_t { kBoolean, kInteger, kFloat, kSampler };

// An entry of the constant table.
struct ShaderSymbol {
    const char* name;
    RegisterSet registerSet;
    uint32_t registerIndex;
    uint32_t registerCount;
    ShaderTypeInfo info;
};

enum class PreshaderOperandKind : uint32_t { kInput, kOutput, kLiteral, kTemporary };

struct PreshaderOperand {
    PreshaderOperandKind kind;
    uint32_t index; // Counts components, four to a register.
};

struct PreshaderInstruction {
    uint32_t opcode; // From 1, in the order of the codes in the bytecode.
    uint32_t elementCount;
    uint32_t operandCount;
    PreshaderOperand operands[3];
};

// The small program that computes some of a shader's constants before it runs.
struct ShaderPreshader {
    std::span<const double> literals;
    uint32_t temporaryCount;
    std::span<const ShaderSymbol> symbols;
    std::span<const PreshaderInstruction> instructions;
};

// With any error, everything but the errors is empty.
struct ShaderParseResult {
    std::span<const ShaderError> errors;
    const char* profile; // The profile itself, not the alias that was asked for.
    const char* output;  // Zero-terminated.
    size_t outputLength;
    int32_t instructionCount;
    ShaderType shaderType;
    int32_t majorVersion;
    int32_t minorVersion;
    std::span<const ShaderUniform> uniforms;
    std::span<const ShaderConstant> constants;
    std::span<const ShaderSampler> samplers;
    std::span<const ShaderAttribute> attributes;
    std::span<const ShaderAttribute> outputs;
    std::span<const ShaderSwizzle> swizzles;
    std::span<const ShaderSymbol> symbols;
    const ShaderPreshader* preshader;

    ShaderMalloc malloc; // Null when the defaults were used.
    ShaderFree free;
    void* userData;
    struct PoolBlock* blocks; // What the lists above live in.
};

// The profiles are "d3d" (assembly text), "bytecode" (validation only), "glsl", "glsl120", and "arb1" with its
// extended forms "nv2", "nv3" and "nv4". Give both allocator functions or neither. Never answers null.
const ShaderParseResult* ParseShaderBytecode(const char* inProfile, const void* inTokens, uint32_t inByteLength,
                                             std::span<const ShaderSwizzle> inSwizzles = {},
                                             std::span<const ShaderSamplerMap> inSamplerMap = {},
                                             ShaderMalloc inMalloc = nullptr, ShaderFree inFree = nullptr,
                                             void* inUserData = nullptr);

void FreeShaderParseResult(const ShaderParseResult* inResult);

// The highest major version that the profile can express, or -1 for an unknown name.
int GetMaxShaderModel(const char* inProfile);

// The translator's own revision, which is not tracked: all bits set, and "???".
uint32_t GetTranslatorInfoValue();
const char* GetTranslatorInfoText();

} // namespace NuvexaIF::shader
