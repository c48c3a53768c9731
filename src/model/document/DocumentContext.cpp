/*
 * Gives a document's readers their common lookups: grid times, referenced layer trees, names and
 * variables. References and numbers come as text, and the form of the text decides how they are
 * resolved. A failed lookup falls back to an empty tree, the name itself or the given default,
 * whereas malformed JSON throws.
 */
#include "model/document/DocumentContext.h"

#include "libs/core/SaturatingCast.h"
#include "libs/core/Trace.h"
#include "model/document/DocumentPath.h"
#include "model/document/DocumentReader.h"
#include "model/document/LayerTreeDefinition.h"
#include "model/sequence/ClipPlacement.h"
#include "model/sequence/NXSequence.h"

namespace NuvexaIF {

namespace {

Time64 GridTime(double inSteps)
{
    // The largest placement, converted from ticks to grid steps. The limit applies in both
    // directions.
    constexpr std::int64_t kMaxSteps = kMaxPlacementTicks / (tovikmediatypes::kTicksPerSecond / kDocumentTimescale);
    return {std::clamp(tovikcore::SaturatingCast<std::int64_t>(inSteps), -kMaxSteps, kMaxSteps), kDocumentTimescale};
}

} // namespace

Time64 TruncateToGrid(double inSeconds)
{
    return GridTime(inSeconds * kDocumentTimescale);
}

Time64 RoundToGrid(double inSeconds)
{
    // 1.25 seconds are 37.5 steps, which become 38 here and 37 in TruncateToGrid.
    return GridTime(inSeconds * kDocumentTimescale + 0.5);
}

LayerTree DocumentContext::LoadLayerTree(const std::string& inReference) const
{
    // A reference that yields no identifier is read as a path. Trees found by identifier keep the
    // document's own file as the base of their paths.
    if (const tovikcore::Guid id(inReference); !id.IsNil()) {
        const auto definition = sequence.GetLayerTreeDefinition();
        return {definition ? definition->Find(id) : DocumentTree(), file};
    }

    const tovikcore::File treeFile = ResolvePath(inReference, file);
    const std::optional<std::string> text = ReadDocumentFile(treeFile);
    if (!text)
        return {};
    try {
        return {ParseDocument(*text), treeFile};
    } catch (const boost::property_tree::ptree_error&) {
        TOVIK_TRACE("NXSequence", 5, "Error parsing file: ", treeFile);
        throw;
    }
}

std::string DocumentContext::LookUpName(const std::string& inName) const
{
    const auto found = nameTable.find(inName);
    return found == nameTable.end() ? inName : found->second;
}

float DocumentContext::GetNumberOrVariable(const DocumentTree& inNode, const std::string& inPath, float inDefault) const
{
    const DocumentTree& member = GetMember(inNode, inPath);
    // The dollar sign is part of the variable's key. An unknown variable gives the default, as
    // does text that is not a number.
    if (!member.data().starts_with('$'))
        return ConvertNode<float>(member).value_or(inDefault);
    const auto found = variables.find(member.data());
    return found == variables.end() ? inDefault : found->second;
}

} // namespace NuvexaIF
