#pragma once

#include "libs/core/Guid.h"
#include "model/layer/NXLayerProperties.h"

#include <cstdint>
#include <functional>

namespace NuvexaIF {

enum NXRenderStatus {
    kNXRenderDone = 0,      // The request's last result.
    kNXRenderPartial = 1,   // One track's result, while others are outstanding.
    kNXRenderCancelled = 2, // The request was withdrawn; there is no data.
};

// Asks a render session for one span of a sequence. Its results are copies of it with the result fields filled in.
struct RenderSpanRequest {
    using Completion = std::function<void(const RenderSpanRequest&, NXRenderStatus)>;

    static constexpr int32_t kAllTracks = -1;

    // Audio is asked for track by track, video for all tracks at once.
    int32_t mTrackIndex = kAllTracks;
    // The requester's own number, carried into every result.
    int64_t mFrameIndex = 0;
    // Audio: zeroed planar buffers that receive the samples, index 0 being the start of the span.
    float** mChannels = nullptr;
    // The span is [start, end) in samples of the sequence's audio rate, for video too.
    int64_t mStartSample = 0;
    int64_t mEndSample = 0;
    Completion mCompletion;
    tovikcore::Guid mRequestId;
    // Video. Playback renders with each clip's native formats and waits for no clip; export clears this.
    bool mAlternateRenderer = true;

    // Video results: the track's layer, named after the track, with its frame as mBinaryData.
    NXLayerProperties mLayerProperties;
    // The result carries rendered data.
    bool mFramesFound = true;
};

} // namespace NuvexaIF
