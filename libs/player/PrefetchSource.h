#pragma once

#include "libs/core/WeakBind.h"
#include "libs/player/FrameCursor.h"
#include "libs/player/MediaFrame.h"
#include "libs/player/PlayerLibrary.h"

#include <boost/signals2/signal.hpp>

#include <mutex>
#include <vector>

namespace tovikplayer {

// What GetNextFrame answers when it has nothing to ask for at the moment.
inline constexpr int64_t kNoFrame = -1;

// Requests frames ahead of playback into a ring whose slots are made once.
//
// Its queue drives it from one prefetch thread; results may arrive on any thread. Renders are requested and cancelled
// with no lock held, so a renderer may answer from inside either call. A derived class calls CancelFrames in its
// destructor.
template <typename Frame>
class PrefetchSource : public std::enable_shared_from_this<PrefetchSource<Frame>> {
public:
    virtual ~PrefetchSource() = default;

    // Begins a run, cancelling what is left of the one before.
    virtual void Start(int64_t inFrame, int64_t inStep)
    {
        CancelFrames(true);
        mFailuresInARow = 0;
        mCursor.Start(inFrame, inStep);
    }

    virtual void Stop() { CancelFrames(false); }

    // Results of the renders under way are ignored from now on. inReset also lets go of the frames that are ready.
    virtual void CancelFrames(bool inReset)
    {
        for (Frame& frame : mFrames)
            Cancel(frame);

        const std::lock_guard lock(mFramesLock);
        mRenderedFrames = 0;
        if (inReset) {
            for (Frame& frame : mFrames)
                frame.Reset();
        }
    }

    // Requests the frame at the cursor and answers its number, or kNoFrame to be asked again later. The slot stays
    // untouched until the ring comes round to it.
    virtual int64_t GetNextFrame(Frame*& outFrame) = 0;

    FrameCursor& GetCursor() { return mCursor; }
    int64_t GetSamplesPerFrame() const { return mCursor.GetSamplesPerFrame(); }
    size_t GetFrameCount() const { return mFrames.size(); }

    // How many frames of a run must be rendered before playback may begin.
    void SetReadyThreshold(int64_t inFrameCount) { mReadyThreshold = inFrameCount; }
    bool IsReady() const { return mRenderedFrames >= mReadyThreshold; }
    // Emitted on the library's main thread when a run becomes ready.
    boost::signals2::signal<void()>& GetSourceReadySignal() { return mSourceReady; }

    // As many renders have failed in a row as the ring holds.
    bool HasFailed() const { return mFailuresInARow >= mFrames.size(); }

protected:
    PrefetchSource(int64_t inSamplesPerFrame, size_t inFrameCount) : mCursor(inSamplesPerFrame), mFrames(inFrameCount)
    {}

    // Withdraws a request. Nothing may be written to its frame once this returns, other than through UpdateFrame.
    virtual void CancelRender(const tovikcore::Guid& inRequest) = 0;

    // Gives the next slot the cursor's frame number and a new request identifier, and moves the cursor on.
    Frame& BeginFrame()
    {
        Frame& frame = mFrames[mRingPosition];
        mRingPosition = (mRingPosition + 1) % mFrames.size();
        Cancel(frame);

        const std::lock_guard lock(mFramesLock);
        frame.Reset();
        frame.mRequest = tovikcore::Guid::CreateUnique();
        frame.mFrameNumber = mCursor.GetNextFrameNumber();
        mCursor.UpdateFramePosition();
        return frame;
    }

    // Calls inUpdate with the request's frame under the lock, unless the request was cancelled or has been answered.
    void UpdateFrame(const tovikcore::Guid& inRequest, const auto& inUpdate)
    {
        const std::lock_guard lock(mFramesLock);
        for (Frame& frame : mFrames) {
            if (frame.mRequest == inRequest && frame.IsOutstanding())
                return inUpdate(frame);
        }
    }

    // Hands a frame to the queue. For use inside UpdateFrame.
    void FrameReady(Frame& ioFrame, bool inRendered = true)
    {
        ioFrame.mDataReady = true;
        mFailuresInARow = inRendered ? 0 : mFailuresInARow + 1;
        if (++mRenderedFrames == mReadyThreshold)
            SendSourceReadySignal();
    }

    std::vector<Frame>& GetFrames() { return mFrames; }
    int64_t GetSlotIndex(const Frame& inFrame) const { return &inFrame - mFrames.data(); }

    // For completions, which must not keep their source alive.
    template <typename Derived>
    std::weak_ptr<Derived> WeakAs()
    {
        return std::static_pointer_cast<Derived>(this->shared_from_this());
    }

private:
    void Cancel(Frame& ioFrame)
    {
        std::unique_lock lock(mFramesLock);
        if (!ioFrame.IsOutstanding())
            return;
        ioFrame.mCancelled = true;
        const tovikcore::Guid request = ioFrame.mRequest;
        lock.unlock();
        CancelRender(request);
    }

    void SendSourceReadySignal()
    {
        const auto emit = [](PrefetchSource& inSource) { inSource.mSourceReady(); };
        MainThread::CallFunction(tovikcore::WeakBind(emit, this->weak_from_this()));
    }

    FrameCursor mCursor;
    size_t mRingPosition = 0;

    std::mutex mFramesLock;
    std::vector<Frame> mFrames;

    std::atomic<int64_t> mRenderedFrames = 0;
    std::atomic<int64_t> mReadyThreshold = 1;
    std::atomic<size_t> mFailuresInARow = 0;
    boost::signals2::signal<void()> mSourceReady;
};

// Keeps four frames of 32,768 samples ahead of playback.
class AudioPrefetchSource : public PrefetchSource<AudioFrame> {
public:
    static constexpr int64_t kSamplesPerFrame = 32'768;
    static constexpr size_t kFrameCount = 4;

    size_t GetChannelCount() const { return mChannelCount; }

protected:
    explicit AudioPrefetchSource(size_t inChannelCount)
        : PrefetchSource(kSamplesPerFrame, kFrameCount), mChannelCount(inChannelCount)
    {
        for (AudioFrame& frame : GetFrames())
            frame.mChannels.Reset(kSamplesPerFrame, inChannelCount);
    }

private:
    const size_t mChannelCount;
};

using VideoPrefetchSource = PrefetchSource<VideoFrame>;

} // namespace tovikplayer
