#pragma once

#include <string>

namespace nuvexahost {

// Says in one sentence, by throwing, why the file named by -o cannot be written, where that shows before any work.
void CheckOutputPath(const std::string& inPath);

} // namespace nuvexahost
