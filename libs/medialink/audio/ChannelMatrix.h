#pragma once

#include "libs/medialink/ffmpeg/Handles.h"
#include "libs/mediatypes/AudioChannel.h"

#include <vector>

namespace vantrel {

// The most that libswresample mixes.
constexpr int kMaxChannels = 64;

// The labels of a decoder's channels. A stream that only counts its channels has the usual ones for that count.
tovikmediatypes::AudioChannelLayout GetChannelLabels(const AVChannelLayout& inLayout);

// For each wanted channel a row of gains, one for each decoded channel. Mono reaches left and right at its full level,
// a mix of several channels cannot clip, and channels without a known place go through by their position.
std::vector<double> MakeChannelMatrix(const AVChannelLayout& inDecoded,
                                      const tovikmediatypes::AudioChannelLayout& inWanted);

} // namespace vantrel
