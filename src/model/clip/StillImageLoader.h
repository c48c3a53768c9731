#pragma once

#include "libs/core/File.h"

#include <memory>

namespace NuvexaIF {

class NXStillFrame;

enum class RowOrder { kBottomUp, kTopDown };

// Whether a clip decodes the file itself: by its extension, in lower case only.
bool IsStillImage(const tovikcore::File& inFile);

// Decodes an image file into an upright BGRA frame, on the calling thread; null when it cannot.
// Pictures are loaded bottom-up, look images top-down. An image over 4096 pixels wide or high is halved.
std::shared_ptr<NXStillFrame> LoadStillImage(const tovikcore::File& inFile, RowOrder inRowOrder);

} // namespace NuvexaIF
