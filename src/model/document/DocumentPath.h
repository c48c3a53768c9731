#pragma once

#include "libs/core/File.h"
#include "libs/core/Guid.h"

#include <string>

namespace NuvexaIF {

// The file that a UTF-8 path in a document names. A relative path starts at the folder of the base file, or at the
// working folder when there is no base file. Backslashes count as separators.
tovikcore::File ResolvePath(std::string inPath, const tovikcore::File& inBase);

// Asks the host for the path of a media item, on the calling thread and through the callback of the owner's
// standing entry, and resolves the answer.
tovikcore::File ResolveMediaPath(const tovikcore::Guid& inMediaId, const tovikcore::File& inBase,
                                 const tovikcore::Guid& inOwnerEntry);

} // namespace NuvexaIF
