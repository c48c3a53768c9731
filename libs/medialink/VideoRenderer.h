#pragma once

#include "libs/medialink/RenderCompletion.h"
#include "libs/mediatypes/Time.h"

namespace vantrel {

// Renders a source's frames with one set of options. Safe on any thread. It costs nothing until its first request,
// and the requests it has taken are answered even when its last owner lets go.
class VideoRenderer {
public:
    virtual ~VideoRenderer() = default;

    // The last frame that starts at most a millisecond after inTime (seconds): a video-frame header, then pixels.
    // The first frame holds before the start and the last past the end.
    virtual void RenderVideo(RenderCompletion inCompletion, const tovikcore::Guid& inRender,
                             const tovikmediatypes::RatioTime& inTime) = 0;

    // Never waits. The completion still runs, with kResultCancelled unless the frame was already made.
    virtual void CancelVideoRender(const tovikcore::Guid& inRender) = 0;
};

} // namespace vantrel
