#pragma once

#include "libs/core/Guid.h"
#include "libs/player/ScopedAudioBuffer.h"
#include "libs/player/VideoFrameData.h"

#include <atomic>
#include <memory>

namespace tovikplayer {

// One slot of a prefetch source's ring. Its source fills it under the source's lock; once mDataReady is set it belongs
// to the queue, which reads it without a lock.
struct AsyncMediaFrame {
    // Requested, and neither answered nor cancelled.
    bool IsOutstanding() const { return !mRequest.IsNil() && !mDataReady && !mCancelled; }

    void Reset()
    {
        mDataReady = false;
        mCancelled = false;
        mRequest = {};
        mFrameNumber = -1;
    }

    std::atomic<bool> mDataReady = false;
    bool mCancelled = false;
    tovikcore::Guid mRequest;
    int64_t mFrameNumber = -1;
};

// A run of consecutive samples.
struct AudioFrame : AsyncMediaFrame {
    ScopedAudioBuffer mChannels;
};

struct VideoFrame : AsyncMediaFrame {
    void Reset()
    {
        AsyncMediaFrame::Reset();
        mFrameData.reset();
    }

    // Null in a ready frame whose render failed.
    std::shared_ptr<VideoFrameData> mFrameData;
};

} // namespace tovikplayer
