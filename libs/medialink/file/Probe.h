#pragma once

#include "libs/medialink/file/MediaFile.h"

#include <functional>

namespace vantrel {

// Answers whether a codec, given by its short name, may be used.
using CodecQuestion = std::function<bool(const std::string& inCodec)>;

// Opens a file, chooses its picture and its sound and describes them. Headers are not trusted: the first frames are
// decoded and the last packets read. Raises LinkError when nothing decodes or a codec is refused.
std::shared_ptr<const MediaFile> ProbeFile(const tovikcore::File& inPath, const CodecQuestion& inMayUseCodec);

} // namespace vantrel
