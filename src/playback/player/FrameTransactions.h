#pragma once

#include <nuvexaif/Frames.h>

#include <memory>

namespace tovikplayer {
struct VideoFrameDisplayInfo;
}

// The two things that a player shows, as layer transactions that are fitted to the view and ready to be drawn.
namespace NuvexaIF {

struct NXLayerTransaction;

// How a clip's playback frames have been made smaller than the clip.
struct FrameReduction {
    int32_t downsampleFactor = 1;
    bool horizontalOnly = false;
};

// Copies the pixels. A buffer too short for its rows gives an all-zero picture; a size that is no picture throws
// std::length_error.
std::shared_ptr<NXLayerTransaction> MakePosterTransaction(const NXPosterFrameData& inPoster);

// A sequence's frame brings its own transaction; a clip's frame gets a tree of one layer.
std::shared_ptr<NXLayerTransaction> MakeFrameTransaction(const tovikplayer::VideoFrameDisplayInfo& inFrame,
                                                         const FrameReduction& inReduction);

} // namespace NuvexaIF
