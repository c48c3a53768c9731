#pragma once

#include "model/base/PlaybackFactory.h"

namespace NuvexaIF {

// Playback as the model is given it. It has no state and lasts as long as the process.
PlaybackFactory& GetEnginePlaybackFactory();

} // namespace NuvexaIF
