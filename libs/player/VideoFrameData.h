#pragma once

#include "libs/mediatypes/VideoFrameHeader.h"

#include <cstdint>

namespace tovikplayer {

// The content of one video frame, as the player carries it from a prefetch source to the display callback.
class VideoFrameData {
public:
    virtual ~VideoFrameData() = default;

    virtual const tovikmediatypes::VideoFrameHeader* GetFrameHeader() const = 0;
    // The first pixel byte.
    virtual const uint8_t* GetFrameData() const = 0;
};

} // namespace tovikplayer
