/*
 * Runs one translation of shader bytecode with its state in a context on the stack. The profile
 * name is looked up among the aliases, ParseTokens does the translating, and BuildParseResult
 * makes the answer before the context is destroyed. Problems in the input are recorded through
 * Require.
 */
#include "shadertranslator/ShaderTranslator.h"

#include "shadertranslator/bytecode/ParseResult.h"
#include "shadertranslator/bytecode/TokenParser.h"
#include "shadertranslator/bytecode/TokenReader.h"
#include "shadertranslator/profiles/ShaderProfile.h"

namespace NuvexaIF::shader {
namespace {

constexpr size_t kSectionChunkSize = 256;

struct ProfileAlias {
    std::string_view name;
    const ShaderProfile* profile;
    int maxShaderModel;
};

// Several names share a profile but not a limit: "arb1" stops at shader model 2 and "nv4" at 3.
// ParseTokens is therefore given the name as well, since the profile alone cannot tell them apart.
constexpr ProfileAlias kProfileNames[] = {
    {"d3d", &kD3DProfile, 3},      {"bytecode", &kBytecodeProfile, 3}, {"glsl", &kGLSLProfile, 3},
    {"glsl120", &kGLSLProfile, 3}, {"arb1", &kARB1Profile, 2},         {"nv2", &kARB1Profile, 2},
    {"nv3", &kARB1Profile, 2},     {"nv4", &kARB1Profile, 3},
};

const ProfileAlias* FindProfile(std::string_view inName)
{
    const auto* found = std::ranges::find(kProfileNames, inName, &ProfileAlias::name);
    return found == std::end(kProfileNames) ? nullptr : found;
}

bool CreateTranslatorContext(TranslatorContext& ioContext)
{
    ioContext.errors = CreateErrorList(ioContext.allocator);
    for (ShaderBuffer*& section : ioContext.sections)
        section = CreateBuffer(kSectionChunkSize, ioContext.allocator);
    return !ioContext.allocator.failed;
}

// Empties both pools, so whatever the result keeps must have left resultPool before this runs.
void DestroyTranslatorContext(TranslatorContext& ioContext)
{
    std::ranges::for_each(ioContext.sections, DestroyBuffer);
    DestroyErrorList(ioContext.errors);
    EmptyPool(ioContext.workPool);
    EmptyPool(ioContext.resultPool);
}

void Translate(TranslatorContext& ioContext, const char* inProfileName)
{
    const ProfileAlias* alias = FindProfile(inProfileName);
    if (!Require(ioContext, alias, "Profile '%s' is unknown or unsupported", inProfileName))
        return;
    ioContext.profile = alias->profile;

    // The largest selector decides: 0, 1, 2, 3 passes and 0, 1, 2, 4 does not.
    const auto isValid = [](const ShaderSwizzle& inSwizzle) { return std::ranges::max(inSwizzle.selectors) <= 3; };
    // The answer is not used, so ParseTokens is called after a bad swizzle too.
    Require(ioContext, std::ranges::all_of(ioContext.swizzles, isValid), "invalid swizzle");
    ParseTokens(ioContext, inProfileName);
}

} // namespace

const ShaderParseResult* ParseShaderBytecode(const char* inProfile, const void* inTokens, uint32_t inByteLength,
                                             std::span<const ShaderSwizzle> inSwizzles,
                                             std::span<const ShaderSamplerMap> inSamplerMap, ShaderMalloc inMalloc,
                                             ShaderFree inFree, void* inUserData)
{
    // True when exactly one of the two is null. Memory from one allocator could not be released by
    // the other, so the static result is returned before anything is allocated.
    if (!inMalloc != !inFree)
        return &kOutOfMemoryResult;

    TranslatorContext context{.allocator = MakeAllocator(inMalloc, inFree, inUserData)};
    context.swizzles = inSwizzles;
    context.samplerMap = inSamplerMap;
    // Rounds down to whole tokens: with tokens of four bytes, 10 bytes become 8.
    context.stream = {static_cast<const std::byte*>(inTokens), inByteLength / kTokenSize * kTokenSize};
    if (CreateTranslatorContext(context))
        Translate(context, inProfile);
    const ShaderParseResult* result = BuildParseResult(context);
    DestroyTranslatorContext(context);
    return result;
}

// The limit belongs to the alias, not to the profile behind it.
int GetMaxShaderModel(const char* inProfile)
{
    const ProfileAlias* alias = FindProfile(inProfile);
    return alias ? alias->maxShaderModel : -1;
}

uint32_t GetTranslatorInfoValue()
{
    return UINT32_MAX;
}

const char* GetTranslatorInfoText()
{
    return "???";
}

} // namespace NuvexaIF::shader
