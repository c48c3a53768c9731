#pragma once

#include "libs/core/File.h"
#include "model/document/DocumentTree.h"

#include <nuvexaif/Clips.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace NuvexaIF {

class NXSequence;

// Documents place everything on a grid of this many steps a second.
inline constexpr std::int64_t kDocumentTimescale = 30;

// The grid step at or before the time (towards zero), and the nearest one. Both saturate.
Time64 TruncateToGrid(double inSeconds);
Time64 RoundToGrid(double inSeconds);

// A layer tree, with the file that its relative paths start from.
struct LayerTree {
    DocumentTree root;
    tovikcore::File file;
};

// What the readers of one document share.
struct DocumentContext {
    // The tree that a reference names, by identifier or by path; an empty tree when there is none.
    // Throws when the file is not JSON.
    LayerTree LoadLayerTree(const std::string& inReference) const;

    // The name table's entry for the name, else the name itself.
    std::string LookUpName(const std::string& inName) const;

    // A member that holds a number, or the name of a document variable such as "$width".
    float GetNumberOrVariable(const DocumentTree& inNode, const std::string& inPath, float inDefault) const;

    NXSequence& sequence;
    // Empty for a document in memory.
    tovikcore::File file;

    // The picture size that the variables are derived from.
    std::int32_t width = 0;
    std::int32_t height = 0;
    float zoomRate = 0;
    std::map<std::string, float> variables;
    // Filled by the segments' "parameters".
    std::map<std::string, std::string> nameTable;
    std::vector<double> transitionPoints;
    std::uint32_t sublayerCounter = 0;
};

} // namespace NuvexaIF
