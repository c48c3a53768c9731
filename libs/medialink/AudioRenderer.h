#pragma once

#include "libs/medialink/RenderCompletion.h"
#include "libs/mediatypes/Time.h"

namespace vantrel {

// Renders a source's sound as blocks of one size: interleaved 32-bit floats, zero outside the source. Safe on any
// thread. The requests it has taken are answered even when its last owner lets go.
class AudioRenderer {
public:
    virtual ~AudioRenderer() = default;

    // The block that follows the one asked for last; at first, the block at the renderer's start time.
    virtual void RenderAudio(RenderCompletion inCompletion, const tovikcore::Guid& inRender) = 0;

    // The block that starts with the sample nearest to inTime (seconds).
    virtual void RenderAudioAtTime(RenderCompletion inCompletion, const tovikcore::Guid& inRender,
                                   const tovikmediatypes::RatioTime& inTime) = 0;

    // Never waits. The completion still runs, with kResultCancelled unless the block was already made.
    virtual void CancelAudioRender(const tovikcore::Guid& inRender) = 0;
};

} // namespace vantrel
