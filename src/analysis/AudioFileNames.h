#pragma once

#include <string>

namespace NuvexaIF {

// Removes ".mp3" or ".m4a". Only for names with one of the two: others lose characters as well.
std::string StripAudioExtension(const std::string& inName);

std::string AppendToStrippedName(const std::string& inName, const std::string& inSuffix);

} // namespace NuvexaIF
