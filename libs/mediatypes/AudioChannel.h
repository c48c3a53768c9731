#pragma once

#include <cstdint>
#include <vector>

namespace tovikmediatypes {

// Where a channel is meant to sound. Hosts and peers may pass other values, which are carried unchanged.
enum class AudioChannelDescription : int32_t {
    kDiscrete = 0,
    kFrontLeft = 100,
    kFrontRight = 101,
    kFrontCenter = 102,
    kLowFrequency = 103,
    kBackLeft = 104,
    kBackRight = 105,
    kFrontLeftOfCenter = 106,
    kFrontRightOfCenter = 107,
    kBackCenter = 108,
    kSideLeft = 109,
    kSideRight = 110,
};

using AudioChannelLayout = std::vector<AudioChannelDescription>;

} // namespace tovikmediatypes
