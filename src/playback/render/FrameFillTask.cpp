/*
 * Collects the answers of several clip renders into one request. IssueClipRenders asks each
 * renderer, every answer passes through OnClipRendered under mMutex, and the last one calls the
 * finish callback. Cancel takes the same mutex, so an answer is either written whole before it or
 * dropped after it.
 */
#include "playback/render/FrameFillTask.h"

#include "libs/core/WeakBind.h"

namespace NuvexaIF {

FrameFillTask::FrameFillTask(RenderSpanRequest inRequest, std::vector<RenderEntry> inEntries, int64_t inChannelCount)
    : mEntries(std::move(inEntries)), mChannelCount(inChannelCount), mRequest(std::move(inRequest))
{
    mRequest.mFramesFound = false;
}

void FrameFillTask::IssueClipRenders(std::function<void()> inOnFinished)
{
    for (const RenderEntry& entry : mEntries) {
        entry.renderer->Render(
            entry.id, entry.clipTime, mRequest.mForExport,
            tovikcore::WeakBind(&FrameFillTask::OnClipRendered, weak_from_this(), std::cref(entry), inOnFinished));
    }
}

void FrameFillTask::OnClipRendered(const RenderEntry& inEntry, const std::function<void()>& inOnFinished,
                                   const ClipResult& inResult)
{
    std::unique_lock lock(mMutex);
    if (mCancelled)
        return;

    mFailed |= inResult.failed;
    if (mChannelCount == 0) {
        // A layer without a picture is still a result: it has a place, a colour and sublayers.
        mRequest.mFramesFound = true;
        mRequest.mLayerProperties.mBinaryData = inResult.data;
        mRequest.mLayerProperties.mContentId = inResult.data ? inResult.contentId : inEntry.id;
    } else if (inResult.data) {
        mRequest.mFramesFound = true;
        mFailed |= !CopySamples(inEntry.span, *inResult.data);
    }
    // With three entries the first two answers leave here and the third goes on. A failed answer
    // counts too, or the task would never finish.
    if (++mCompleted < mEntries.size())
        return;
    lock.unlock();
    inOnFinished();
}

bool FrameFillTask::CopySamples(const SampleSpan& inSpan, processcoordination::BinaryReference& inBlock) const
{
    const processcoordination::ScopedBinaryData data(inBlock);
    const float* interleaved = data.Get<const float>();
    // For two channels a block of 4096 bytes holds 4096 / 4 / 2 = 512 samples a channel. Without
    // data the count is 0, so nothing is copied and the span is reported short.
    const int64_t held = interleaved ? inBlock.GetSize() / sizeof(float) / mChannelCount : 0;
    const int64_t count = std::min(inSpan.end - inSpan.start, held);
    for (int64_t channel = 0; channel < mChannelCount; ++channel) {
        // A part that starts at 1200 in a request that starts at 1000 is written from index 200.
        float* destination = mRequest.mChannels[channel] + (inSpan.start - mRequest.mStartSample);
        for (int64_t i = 0; i < count; ++i)
            destination[i] = interleaved[i * mChannelCount + channel];
    }
    return count == inSpan.end - inSpan.start;
}

void FrameFillTask::Cancel()
{
    {
        const std::lock_guard lock(mMutex);
        mCancelled = true;
    }
    for (const RenderEntry& entry : mEntries)
        entry.renderer->CancelRender(entry.id);
}

} // namespace NuvexaIF
