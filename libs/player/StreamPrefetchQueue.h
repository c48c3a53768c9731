#pragma once

#include "libs/player/PlayRange.h"
#include "libs/player/PrefetchSource.h"

#include <boost/circular_buffer.hpp>

#include <algorithm>

namespace tovikplayer {

// The frames that one source has been asked for, in the order in which they will play. Frames are named by their
// unrolled index.
//
// Refill, on the prefetch thread, is the only function that calls the source. The rest neither allocate nor wait for
// it, and the owning stream calls them one at a time. A frame found here stays valid until it is dropped.
template <typename Frame, typename Source>
class StreamPrefetchQueue {
public:
    explicit StreamPrefetchQueue(std::shared_ptr<Source> inSource)
        : mSource(std::move(inSource)), mFrames(mSource->GetFrameCount())
    {}

    Source& GetSource() const { return *mSource; }

    // Begins a run over a range of frames, which ends with inLastLap.
    void Start(const PlayRange& inRange, int64_t inIndex, int64_t inLastLap)
    {
        const std::lock_guard lock(mMutex);
        mRange = inRange;
        mLastLap = inLastLap;
        mRunning = true;
        Restart(inIndex);
    }

    void SetLastLap(int64_t inLap)
    {
        const std::lock_guard lock(mMutex);
        mLastLap = inLap;
    }

    void Stop()
    {
        const std::lock_guard lock(mMutex);
        mRunning = false;
        Restart(0);
    }

    // Gives up the frames before the index. When none is left, the source starts again from there.
    void DropBefore(int64_t inIndex)
    {
        const std::lock_guard lock(mMutex);
        if (inIndex > GetEndIndex()) {
            Restart(inIndex);
        } else if (inIndex > mFrontIndex) {
            mFrames.erase_begin(static_cast<size_t>(inIndex - mFrontIndex));
            mFrontIndex = inIndex;
        }
    }

    struct ReadyFrame {
        Frame* frame = nullptr;
        int64_t index = 0;
    };

    // The latest ready frame up to and including the index, if there is one.
    ReadyFrame FindReady(int64_t inIndex) const
    {
        const std::lock_guard lock(mMutex);
        for (int64_t index = std::min(inIndex, GetEndIndex() - 1); index >= mFrontIndex; --index) {
            if (Frame* frame = mFrames[static_cast<size_t>(index - mFrontIndex)]; frame->mDataReady)
                return {frame, index};
        }
        return {};
    }

    // Enough of the run has been rendered for it to begin.
    bool IsPreRolled() const
    {
        const std::lock_guard lock(mMutex);
        return mSourceEpoch == mEpoch && mSource->IsReady();
    }

    bool HasFailed() const
    {
        const std::lock_guard lock(mMutex);
        return mSourceEpoch == mEpoch && mSource->HasFailed();
    }

    // Brings the source in line with the run and requests frames while there is room. False when there is no run.
    bool Refill()
    {
        std::unique_lock lock(mMutex);
        for (;;) {
            if (mSourceEpoch != mEpoch)
                RestartSource(lock);
            else if (!mRunning || mFrames.full() || GetEndIndex() > mRange.EndOfLap(mLastLap) || !RequestFrame(lock))
                return mRunning;
        }
    }

private:
    static constexpr int64_t kPreRollFrames = 4;

    int64_t GetEndIndex() const { return mFrontIndex + static_cast<int64_t>(mFrames.size()); }

    void Restart(int64_t inIndex)
    {
        mFrames.clear();
        mFrontIndex = inIndex;
        ++mEpoch;
    }

    void RestartSource(std::unique_lock<std::mutex>& ioLock)
    {
        const uint64_t epoch = mEpoch;
        const bool running = mRunning;
        const PlayRange range = mRange;
        const int64_t index = mFrontIndex;
        const int64_t furtherFrames = mRange.EndOfLap(mLastLap) - index;
        ioLock.unlock();

        if (running) {
            mSource->GetCursor().SetLoopBackFrame(range.first);
            mSource->GetCursor().SetEndFrame(range.last);
            mSource->Start(range.Fold(index), 1);
            const int64_t capacity = static_cast<int64_t>(mSource->GetFrameCount());
            mSource->SetReadyThreshold(std::min({kPreRollFrames - 1, capacity - 1, furtherFrames}) + 1);
        } else {
            mSource->Stop();
            mSource->CancelFrames(true);
        }

        ioLock.lock();
        mSourceEpoch = epoch;
    }

    bool RequestFrame(std::unique_lock<std::mutex>& ioLock)
    {
        mSource->GetCursor().SetLooping(mLastLap > 0);
        ioLock.unlock();
        Frame* frame = nullptr;
        const bool requested = mSource->GetNextFrame(frame) != kNoFrame;
        ioLock.lock();

        if (requested && mSourceEpoch == mEpoch)
            mFrames.push_back(frame);
        return requested;
    }

    const std::shared_ptr<Source> mSource;

    mutable std::mutex mMutex;
    boost::circular_buffer<Frame*> mFrames;
    int64_t mFrontIndex = 0;
    PlayRange mRange;
    int64_t mLastLap = 0;
    bool mRunning = false;
    // Every restart begins an epoch; the source catches up with it at the next refill.
    uint64_t mEpoch = 0;
    uint64_t mSourceEpoch = 0;
};

using VideoStreamPrefetchQueue = StreamPrefetchQueue<VideoFrame, VideoPrefetchSource>;

} // namespace tovikplayer
