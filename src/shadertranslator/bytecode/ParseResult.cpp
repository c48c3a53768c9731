/*
 * Turns the finished translator context into the one result object that the caller receives, and
 * frees that object again. The error list is always carried over, but the rest is filled in only
 * when there are no errors. Names and lists are built in the context's result pool, whose blocks
 * then pass to the result. If memory ran out at any point, the partial result is freed and a
 * shared static one is returned in its place.
 */
#include "shadertranslator/bytecode/ParseResult.h"

#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/profiles/ShaderProfile.h"

#include <utility>

namespace NuvexaIF::shader {
namespace {

const char* KeepName(TranslatorContext& ioContext, const Text& inName)
{
    return CopyTextToPool(ioContext.resultPool, inName.characters);
}

const char* KeepName(TranslatorContext& ioContext, Register inRegister)
{
    return KeepName(ioContext, ioContext.profile->RegisterVariableName(ioContext, inRegister));
}

List<ShaderUniform> BuildUniformList(TranslatorContext& ioContext)
{
    List<ShaderUniform> uniforms;
    // This walks backwards as DeclareVariables does, so the arrays are listed in the order in
    // which the profile declared them.
    for (size_t i = ioContext.variables.count; i-- > 0;) {
        const ConstantVariable& variable = ioContext.variables.storage[i];
        if (!variable.used)
            continue;
        const char* name = KeepName(ioContext, ioContext.profile->ConstantArrayVariableName(ioContext, variable));
        Append(ioContext.resultPool, uniforms,
               {DataType::kFloat, variable.base, variable.count, variable.firstConstant.has_value(), name});
    }
    for (const RegisterEntry& entry : ioContext.uniforms) {
        // A constant that lies in a used array is covered by the array's own entry above. Listing
        // it here would report the same register twice.
        if (!entry.array)
            Append(ioContext.resultPool, uniforms,
                   {GetDataType(entry.reg.type), entry.reg.number, 0, false, KeepName(ioContext, entry.reg)});
    }
    return uniforms;
}

void DescribeShader(TranslatorContext& ioContext, ShaderParseResult& outResult)
{
    Pool& pool = ioContext.resultPool;
    List<ShaderConstant> constants;
    for (const DefinedConstant& constant : ioContext.constants)
        Append(pool, constants, constant.value);

    List<ShaderSampler> samplers;
    for (const RegisterEntry& entry : ioContext.samplers) {
        // TextureType counts from 0 where SamplerKind starts at k2D; AddSampler does the reverse
        // conversion.
        const TextureType type{uint32_t(entry.samplerKind) - uint32_t(SamplerKind::k2D)};
        Append(pool, samplers, {type, entry.reg.number, KeepName(ioContext, entry.reg), entry.bumpEnvironment});
    }

    List<ShaderAttribute> attributes;
    List<ShaderAttribute> outputs;
    for (const RegisterEntry& entry : ioContext.attributes) {
        // The context keeps inputs and outputs in one list, which is split here. The inputs of a
        // pixel shader go into neither result list.
        const bool output = IsOutputRegister(entry.reg.type);
        if (output || !IsPixelShader(ioContext))
            Append(pool, output ? outputs : attributes,
                   {entry.usage, entry.usageIndex, KeepName(ioContext, entry.reg)});
    }

    List<ShaderSwizzle> swizzles;
    for (const ShaderSwizzle& swizzle : ioContext.swizzles)
        Append(pool, swizzles, swizzle);

    outResult.profile = ioContext.profile->name;
    // Only the sections that come before kDiscard in the enum are joined into the output.
    outResult.output = FlattenBuffers(std::span(ioContext.sections).first(static_cast<size_t>(Section::kDiscard)),
                                      outResult.outputLength);
    outResult.instructionCount = ioContext.instructionCount;
    outResult.shaderType = ioContext.shaderType;
    outResult.majorVersion = ioContext.majorVersion;
    outResult.minorVersion = ioContext.minorVersion;
    outResult.uniforms = BuildUniformList(ioContext);
    outResult.constants = constants;
    outResult.samplers = samplers;
    outResult.attributes = attributes;
    outResult.outputs = outputs;
    outResult.swizzles = swizzles;
    outResult.symbols = ioContext.symbols;
    outResult.preshader = ioContext.preshader;
    // This must follow the last append, since the lists above live in these blocks. Clearing the
    // pool's pointer leaves the blocks with a single owner, the result.
    outResult.blocks = std::exchange(pool.blocks, nullptr);
}

} // namespace

// It is a constant with static storage, so returning it needs no memory at the moment when there
// is none.
constinit const ShaderParseResult kOutOfMemoryResult{.errors = {&kOutOfMemoryError, 1}};

const ShaderParseResult* BuildParseResult(TranslatorContext& ioContext)
{
    Allocator& allocator = ioContext.allocator;
    ShaderParseResult* result = allocator.failed ? nullptr : NewRecord<ShaderParseResult>(allocator);
    if (!result)
        return &kOutOfMemoryResult;

    // The default functions are stored as null, and FreeShaderParseResult hands the same values
    // back to MakeAllocator.
    result->malloc = allocator.malloc == DefaultShaderMalloc ? nullptr : allocator.malloc;
    result->free = allocator.free == DefaultShaderFree ? nullptr : allocator.free;
    result->userData = allocator.userData;
    if (ErrorCount(*ioContext.errors) == 0)
        DescribeShader(ioContext, *result);
    result->errors = FlattenErrors(*ioContext.errors);
    // Describing the shader and flattening the errors allocate as well, so the flag is tested
    // again after both. Otherwise a result with missing lists could reach the caller.
    if (!allocator.failed)
        return result;
    FreeShaderParseResult(result);
    return &kOutOfMemoryResult;
}

// Accepts null and the shared result, and does nothing for either. The allocator is rebuilt from
// the result's own fields before anything is released, and the result itself goes last because its
// other fields are read until then.
void FreeShaderParseResult(const ShaderParseResult* inResult)
{
    if (!inResult || inResult == &kOutOfMemoryResult)
        return;
    Allocator allocator = MakeAllocator(inResult->malloc, inResult->free, inResult->userData);
    Pool pool{&allocator, inResult->blocks};
    EmptyPool(pool);
    FreeErrors(allocator, inResult->errors);
    Release(allocator, inResult->output);
    Release(allocator, inResult);
}

} // namespace NuvexaIF::shader
