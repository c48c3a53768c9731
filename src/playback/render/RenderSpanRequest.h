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
    kNXRenderFailed = 3,    // For an export only: a clip is missing or could not be rendered; there is no data.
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
    // Playback takes what each clip can give fastest, and does without a clip that fails. An export takes BGRA at full
    // size, and fails with it.
    bool mForExport = false;

    // Video results: the track's layer, named after the track, with its frame as mBinaryData.
    NXLayerProperties mLayerProperties;
    // The result carries rendered data.
    bool mFramesFound = true;
};

} // namespace NuvexaIF
