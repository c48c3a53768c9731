#pragma once

#include <map>
#include <string>

namespace NuvexaIF {

// Sends the extensions of the files that can be opened to the engine callback, or kNXFailure without a file server. The
// answer comes on this thread, or on the one that connects the file server.
void GetSupportedFormats();

// From keys such as "*.mov;*.mp4" to "mov;mp4;CSV;", each extension once.
std::string BuildSupportedFormatList(const std::map<std::u16string, std::u16string>& inImportableTypes);

} // namespace NuvexaIF
