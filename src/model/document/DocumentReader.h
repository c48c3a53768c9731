#pragma once

#include "libs/core/File.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace NuvexaIF {

class LayerTreeDefinition;
class NXSequence;

// The whole file, or nothing, after a trace line, when it cannot be read.
std::optional<std::string> ReadDocumentFile(const tovikcore::File& inFile);

// Throws when the text is not JSON.
std::shared_ptr<const LayerTreeDefinition> ReadLayerTreeDefinition(std::string_view inText);

// Builds a new sequence's tracks and layers from a JSON text, on the calling thread, and opens the first cache
// window. Relative paths start from the document's file, which is empty for a text in memory. Returns false, after a
// trace line, when the text or a file that it refers to is malformed.
bool ReadDocument(NXSequence& ioSequence, std::string_view inText, const tovikcore::File& inFile);

} // namespace NuvexaIF
