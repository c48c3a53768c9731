/*
 * Hands frames from the prefetch queue to the caller by unrolled index, and keeps a list of those
 * that were not shown in time. PreRoll begins a run, TakeDueFrame moves it forward and Finish
 * accounts for its tail. mNextIndex is the first index neither taken nor listed as dropped, and
 * mMutex keeps it in step with the range and the list. RequestFrame stands apart from all this and
 * posts a single render to the prefetch thread.
 */
#include "libs/player/VideoPlaybackStream.h"

namespace tovikplayer {
namespace {

using tovikmediatypes::RatioTime;

// A source that is further behind than this is not going to catch up by itself.
constexpr double kLongestLagSeconds = 0.25;

} // namespace

VideoPlaybackStream::VideoPlaybackStream(const RatioTime& inFrameDuration,
                                         std::shared_ptr<VideoPrefetchSource> inSource, const RatioTime& inDuration)
    : PlaybackStream(inFrameDuration.denominator(), inFrameDuration.numerator(), inDuration,
                     LibraryThread::kVideoPrefetch),
      mQueue(std::move(inSource))
{}

int64_t VideoPlaybackStream::GetLastFrame() const
{
    // Divides the last unit rather than the duration: 3003 units at 1001 a frame give 3002 / 1001
    // = frame 2, where 3003 would give 3. An empty duration gives frame 0.
    return std::max<int64_t>(GetDuration() - 1, 0) / GetSampleSize();
}

void VideoPlaybackStream::ConnectSourceReady(const std::function<void()>& inHandler)
{
    mQueue.GetSource().GetSourceReadySignal().connect(inHandler);
}

void VideoPlaybackStream::PreRoll(const PlayRange& inRange, int64_t inFrame, int64_t inLastLap)
{
    const std::lock_guard lock(mMutex);
    mRange = inRange;
    mNextIndex = inFrame;
    mQueue.Start(inRange, inFrame, inLastLap);
    ScheduleRefills();
}

void VideoPlaybackStream::Stop()
{
    const std::lock_guard lock(mMutex);
    mQueue.Stop();
    // The queue only records the stop; it is the next refill that stops the source.
    ScheduleRefills();
}

std::optional<VideoFrameDisplayInfo> VideoPlaybackStream::TakeDueFrame(int64_t inDueIndex)
{
    const std::lock_guard lock(mMutex);
    const auto [frame, index] = mQueue.FindReady(inDueIndex);
    if (!frame)
        return std::nullopt;
    // Must come before DropBefore, since the queue's frame is valid only until it is dropped.
    VideoFrameDisplayInfo info{std::move(frame->mFrameData), frame->mFrameNumber};

    // A late source skips to where it should be in time, at most a second ahead. It does so only after delivering, so
    // that however slow it is, some pictures are shown.
    const int64_t lag = inDueIndex - index;
    const int64_t framesPerSecond = GetTimeScale() / GetSampleSize();
    // At 1001/30000, a lag of 7 frames is 0.234 s and drops just what was taken. A lag of 8 is
    // 0.267 s and skips to 8 past the due index; the skip is capped at 30000 / 1001 = 29 frames.
    mQueue.DropBefore(ToSeconds(lag) > kLongestLagSeconds ? inDueIndex + std::min(lag, framesPerSecond) : index + 1);

    // The queue has moved on but mNextIndex has not, so this frame is listed as dropped by a later
    // take or by Finish.
    if (!info.frameData)
        return std::nullopt;
    ListDroppedBefore(index, inDueIndex);
    mNextIndex = index + 1;
    return info;
}

void VideoPlaybackStream::ListRefused(const VideoFrameDisplayInfo& inFrame)
{
    const std::lock_guard lock(mMutex);
    // TakeDueFrame has already moved mNextIndex past this frame, so ListDroppedBefore does not
    // list it a second time.
    mDroppedFrames.push_back({inFrame.frameNumber});
}

bool VideoPlaybackStream::IsAwaiting(int64_t inIndex) const
{
    const std::lock_guard lock(mMutex);
    return inIndex >= mNextIndex;
}

void VideoPlaybackStream::Finish(int64_t inLastIndex)
{
    const std::lock_guard lock(mMutex);
    ListDroppedBefore(inLastIndex + 1, inLastIndex + 1);
}

void VideoPlaybackStream::RequestFrame(int64_t inFrame, RenderCompletion inCompletion)
{
    PostToPrefetchThread([this, inFrame, completion = std::move(inCompletion)] { RenderFrame(inFrame, completion); });
}

std::vector<DroppedFrameInfo> VideoPlaybackStream::GetDroppedFrameInfo() const
{
    const std::lock_guard lock(mMutex);
    return mDroppedFrames;
}

size_t VideoPlaybackStream::GetDroppedFrameCount() const
{
    const std::lock_guard lock(mMutex);
    return mDroppedFrames.size();
}

void VideoPlaybackStream::ClearDroppedFrameInfo()
{
    const std::lock_guard lock(mMutex);
    mDroppedFrames.clear();
}

void VideoPlaybackStream::ListDroppedBefore(int64_t inIndex, int64_t inDueIndex)
{
    for (; mNextIndex < inIndex; ++mNextIndex) {
        // Lateness counts from the due index: index 5 given up when 8 is due is 3 frames, or
        // 0.1001 s at 1001/30000.
        mDroppedFrames.push_back(
            {.frameNumber = mRange.Fold(mNextIndex), .secondsLate = ToSeconds(inDueIndex - mNextIndex)});
    }
}

double VideoPlaybackStream::ToSeconds(int64_t inFrameCount) const
{
    return static_cast<double>(inFrameCount) * static_cast<double>(GetSampleSize()) /
           static_cast<double>(GetTimeScale());
}

} // namespace tovikplayer
