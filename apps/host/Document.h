#pragma once

#include <filesystem>
#include <optional>
#include <string>

// What the host finds out for itself about the JSON files that it gives the engine, where the engine answers only that
// it failed.
namespace nuvexahost {

// What is wrong with the text as JSON, as the end of a sentence about its file: "it is empty", or where it breaks.
// Nothing when it is JSON.
std::optional<std::string> FindJSONFault(const std::string& inText);

// The file's whole text. Throws when it cannot be read.
std::string ReadText(const std::string& inPath);

// The first file that a sequence document names, through its own layer trees too, that is not there.
std::optional<std::filesystem::path> FindMissingFile(const std::string& inDocument);

// Throws, naming the key and what it may hold, for a preset file that the encoder would refuse.
void CheckPresetFile(const std::string& inPath);

} // namespace nuvexahost
