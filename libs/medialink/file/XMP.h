#pragma once

#include "libs/medialink/ffmpeg/Container.h"

#include <string>

namespace vantrel {

// The XMP packet of an MPEG-4, RIFF, ID3-tagged or JPEG file, or a tag of that name; empty when there is none.
std::string ReadXMP(const Container& inContainer, const LocalFile& inFile);

} // namespace vantrel
