/*
 * Keeps the register lists that the translator shares and answers questions about register types
 * and names. Each list is sorted by number and then type, which lets lookups use a binary search
 * and gives a register at most one entry per list. New entries should go through FindOrAddRegister
 * to keep both properties. An entry gathers facts as parsing goes on, such as usage, sampler kind
 * or whether it was written.
 */
#include "shadertranslator/bytecode/Registers.h"

namespace NuvexaIF::shader {
namespace {

using enum RegisterType;

// Gives the first entry that doesn't sort before the register. That may be the end or a different
// register, so FindRegister compares once more.
RegisterEntry* LowerBound(const RegisterList& inList, Register inRegister)
{
    const auto key = [](const RegisterEntry& inEntry) { return std::pair(inEntry.reg.number, inEntry.reg.type); };
    return std::ranges::lower_bound(inList, key({inRegister}), {}, key);
}

// A number past the end of the list gives an empty name.
const char* NameAt(std::initializer_list<const char*> inNames, size_t inNumber)
{
    return inNumber < inNames.size() ? inNames.begin()[inNumber] : "";
}

// A format for the register's number, which some ignore.
const char* NameFormat(const TranslatorContext& inContext, Register inRegister)
{
    // clang-format off
    switch (inRegister.type) {
    case kTemporary:        return "r%d";
    case kInput:            return "v%d";
    case kConstant:         return "c%d";
    // One register type serves two purposes, so the shader type decides whether it is named as a
    // texture or an address register.
    case kAddress:          return IsPixelShader(inContext) ? "t%d" : "a%d";
    case kRasterizerOutput: return NameAt({"oPos", "oFog", "oPts"}, inRegister.number);
    case kAttributeOutput:  return "oD%d";
    // Number 3 is o3 in a vertex shader of version 3.0 or later, and oT3 otherwise.
    case kOutput:           return !IsPixelShader(inContext) && IsAtLeast(inContext, 3, 0) ? "o%d" : "oT%d";
    case kIntegerConstant:  return "i%d";
    case kColorOutput:      return "oC%d";
    case kDepthOutput:      return "oDepth";
    case kSampler:          return "s%d";
    case kBooleanConstant:  return "b%d";
    case kLoopCounter:      return "aL";
    case kMiscellaneous:    return NameAt({"vPos", "vFace"}, inRegister.number);
    case kLabel:            return "l%d";
    case kPredicate:        return "p%d";
    default:                return "";
    }
    // clang-format on
}

} // namespace

RegisterEntry* FindRegister(const RegisterList& inList, Register inRegister)
{
    RegisterEntry* entry = LowerBound(inList, inRegister);
    return entry != inList.end() && entry->reg == inRegister ? entry : nullptr;
}

RegisterEntry* FindOrAddRegister(TranslatorContext& ioContext, RegisterList& ioList, Register inRegister)
{
    if (RegisterEntry* entry = FindRegister(ioList, inRegister))
        return entry;
    // Inserting at the lower bound keeps the list sorted, without which later searches would miss
    // entries.
    return Insert(ioContext.workPool, ioList, LowerBound(ioList, inRegister) - ioList.begin(), {inRegister});
}

RegisterEntry* UseRegister(TranslatorContext& ioContext, Register inRegister)
{
    // Any colour output above oC0 sets this flag for the whole shader.
    if (inRegister.type == kColorOutput && inRegister.number > 0)
        ioContext.severalColorOutputs = true;
    return FindOrAddRegister(ioContext, ioContext.usedRegisters, inRegister);
}

void AddAttribute(TranslatorContext& ioContext, Register inRegister, Usage inUsage, int inUsageIndex,
                  uint32_t inModifiers)
{
    // A repeated call overwrites the earlier usage, so the last declaration counts. The entry is
    // null if it could not be added.
    if (RegisterEntry* entry = FindOrAddRegister(ioContext, ioContext.attributes, inRegister)) {
        entry->usage = inUsage;
        entry->usageIndex = inUsageIndex;
        entry->modifiers = inModifiers;
    }
}

void AddSampler(TranslatorContext& ioContext, int inNumber, SamplerKind inKind, bool inBumpEnvironment)
{
    // A kind from the caller's sampler map takes precedence over the one that the shader asks for.
    const auto mapped = std::ranges::find(ioContext.samplerMap, uint32_t(inNumber), &ShaderSamplerMap::index);
    if (mapped != ioContext.samplerMap.end())
        inKind = SamplerKind{uint32_t(mapped->type) + uint32_t(SamplerKind::k2D)};
    if (RegisterEntry* entry = FindOrAddRegister(ioContext, ioContext.samplers, {kSampler, inNumber})) {
        // A change of kind is noted only if instructions have already been counted, as they may
        // have relied on the old kind. A first setting is no change. The comparison has to come
        // before the new kind is stored.
        const bool mayBeInUse = entry->samplerKind != SamplerKind::kNone && ioContext.instructionCount > 0;
        ioContext.samplerChangedKind |= mayBeInUse && entry->samplerKind != inKind;
        entry->samplerKind = inKind;
        entry->bumpEnvironment |= inBumpEnvironment;
    }
}

// No value means that the sampler has no entry at all.
std::optional<SamplerKind> FindSamplerKind(const TranslatorContext& inContext, int inNumber)
{
    const RegisterEntry* entry = FindRegister(inContext.samplers, {kSampler, inNumber});
    return entry ? std::optional(entry->samplerKind) : std::nullopt;
}

bool IsScalarRegister(const TranslatorContext& inContext, Register inRegister)
{
    switch (inRegister.type) {
    case kDepthOutput:
    case kBooleanConstant:
    case kLoopCounter:
        return true;
    case kPredicate:
        return IsPixelShader(inContext);
    // The type alone doesn't settle this one. Only an output declared as point size or fog is
    // scalar, so the answer is false until its attribute has been added.
    case kOutput: {
        const RegisterEntry* entry = FindRegister(inContext.attributes, inRegister);
        return entry && (entry->usage == Usage::kPointSize || entry->usage == Usage::kFog);
    }
    default:
        // These are compared as whole registers because their types also cover vectors: oFog and
        // oPts share theirs with oPos.
        return inRegister == kFogOutput || inRegister == kPointSizeOutput || inRegister == kFace;
    }
}

bool IsOutputRegister(RegisterType inType)
{
    return inType == kRasterizerOutput || inType == kAttributeOutput || inType == kOutput || inType == kColorOutput ||
           inType == kDepthOutput;
}

bool IsConstantRegister(RegisterType inType)
{
    return inType == kConstant || inType == kIntegerConstant || inType == kBooleanConstant;
}

DataType GetDataType(RegisterType inType)
{
    // Any type other than the integer and boolean constants counts as float.
    return inType == kIntegerConstant   ? DataType::kInteger
           : inType == kBooleanConstant ? DataType::kBoolean
                                        : DataType::kFloat;
}

Text RegisterName(const TranslatorContext& inContext, Register inRegister)
{
    return Format(NameFormat(inContext, inRegister), inRegister.number);
}

} // namespace NuvexaIF::shader
