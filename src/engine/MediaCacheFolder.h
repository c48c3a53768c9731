#pragma once

#include "engine/HostNotifier.h"

#include <string>

// The file server's folder for audio indexes. Both send kNXMediaCacheFolder with the folder in force, from a thread of
// the link library, or kNXOffline; without an engine they send nothing.
namespace NuvexaIF {

void SetMediaCacheFolder(std::u16string inPath, HostCallback inCallback);
void GetMediaCacheFolder(HostCallback inCallback);

} // namespace NuvexaIF
