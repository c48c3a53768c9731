#pragma once

#include "libs/medialink/VideoRenderOptions.h"

#include <nuvexaif/Base.h>

#include <cstdint>

namespace vantrel {
struct SourceInfo;
}

namespace NuvexaIF {

// Where a clip's playback frames will be shown.
struct PlayerVideoTarget {
    NXRect view{};
    bool softwareDevice = false;
    // Keeps wide sources from being halved.
    bool fullResolution = false;
};

// The options of the two video renderers that play a clip.
struct PlayerVideoRenderOptions {
    // The source's own formats as far as the device can draw them, reduced to keep up with playback.
    vantrel::VideoRenderOptions native;
    // Progressive BGRA.
    vantrel::VideoRenderOptions bgra;
    // How much the native frames are reduced.
    std::int32_t downsampleX = 1;
    std::int32_t downsampleY = 1;
    bool horizontalDownsampleOnly = false;
};

PlayerVideoRenderOptions ChoosePlayerVideoRenderOptions(const vantrel::SourceInfo& inSource,
                                                        const PlayerVideoTarget& inTarget);

} // namespace NuvexaIF
