#pragma once

#include "tests/support/Folders.h"

#include <string_view>

namespace nuvexatest {

// Writes a 640x360 document of inCount segments of inSeconds each into the folder, and answers its path. Every segment
// shows a copy of inClip of its own, and its record ends with inMore, such as a transition.
Path WriteSegmentDocument(const TemporaryFolder& inFolder, const Path& inClip, int inCount, int inSeconds,
                          std::string_view inMore = {});

} // namespace nuvexatest
