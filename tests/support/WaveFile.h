#pragma once

#include "tests/support/Folders.h"

#include <span>

namespace nuvexatest {

// Writes a 16-bit WAV file that has the signal on each of its channels.
void WriteWaveFile(const Path& inPath, std::span<const float> inSignal, int inSampleRate, int inChannels = 1);

} // namespace nuvexatest
