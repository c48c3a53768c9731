#pragma once

#include "libs/medialink/VideoRenderer.h"
#include "libs/player/VideoPlaybackStream.h"

namespace tovikplayer {

// The pictures of one clip. Playback and single frames have a renderer each, which may be the same.
class ClipVideoStream final : public VideoPlaybackStream {
public:
    ClipVideoStream(std::shared_ptr<vantrel::VideoRenderer> inPlaybackRenderer,
                    std::shared_ptr<vantrel::VideoRenderer> inStillRenderer,
                    const tovikmediatypes::RatioTime& inFrameDuration, const tovikmediatypes::RatioTime& inDuration,
                    DataMissingCallback inOnDataMissing = {});

private:
    void RenderFrame(int64_t inFrame, RenderCompletion inCompletion) override;

    const std::shared_ptr<vantrel::VideoRenderer> mStillRenderer;
    const tovikmediatypes::RatioTime mFrameDuration;
    const DataMissingCallback mOnDataMissing;
};

} // namespace tovikplayer
