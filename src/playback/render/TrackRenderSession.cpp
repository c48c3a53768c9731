/*
 * Cuts a span of the sequence into the parts that a track's clips cover. FillSpan turns those
 * parts into a task for the session to issue, and MixAudio later runs the rendered samples through
 * the same mixers. Both work from mMixers, which is sorted once in the constructor.
 */
#include "playback/render/TrackRenderSession.h"

#include "playback/render/FrameFillTask.h"

#include <algorithm>

namespace NuvexaIF {

TrackRenderSession::TrackRenderSession(std::string inName, std::vector<ClipMixer> inMixers, int64_t inChannelCount)
    : mName(std::move(inName)), mMixers(std::move(inMixers)), mChannelCount(inChannelCount)
{
    // FillSpan relies on this order for its early exit and for taking the last entry as the later
    // clip.
    std::ranges::stable_sort(mMixers, {}, [](const ClipMixer& inMixer) { return inMixer.GetActiveSpan().start; });
}

bool TrackRenderSession::IsLoading(const SampleSpan& inSpan) const
{
    return std::ranges::any_of(mMixers, [&](const ClipMixer& inMixer) {
        return !inSpan.Intersect(inMixer.GetActiveSpan()).IsEmpty() && inMixer.GetRenderer()->IsLoading();
    });
}

std::shared_ptr<FrameFillTask> TrackRenderSession::FillSpan(const RenderSpanRequest& inRequest) const
{
    const SampleSpan span{inRequest.mStartSample, inRequest.mEndSample};
    std::vector<FrameFillTask::RenderEntry> entries;
    const ClipMixer* last = nullptr;
    for (const ClipMixer& mixer : mMixers) {
        const SampleSpan part = span.Intersect(mixer.GetActiveSpan());
        if (part.IsEmpty())
            continue;
        entries.push_back({mixer.GetRenderer(), mixer.GetClipTime(part.start), part});
        last = &mixer;
        // For the span 0 to 1920 and clips at 0 to 800 and 800 to 5000, the parts are 0 to 800 and
        // 800 to 1920. The second reaches the end, and the clips after it are not looked at.
        if (part.end == span.end)
            break;
    }
    if (!last)
        return nullptr;

    RenderSpanRequest request = inRequest;
    if (mChannelCount == 0) {
        // A layer shows one picture, so where clips meet inside a frame only the later is decoded.
        entries.erase(entries.begin(), entries.end() - 1);
        last->EvaluateProperties(span.start, request.mLayerProperties);
    }
    request.mLayerProperties.mLayerName = mName;
    return std::make_shared<FrameFillTask>(std::move(request), std::move(entries), mChannelCount);
}

void TrackRenderSession::MixAudio(const SampleSpan& inSpan, float* const* ioDestination,
                                  const float* const* inSource) const
{
    for (const ClipMixer& mixer : mMixers)
        mixer.MixClipAudio(inSpan, ioDestination, inSource, mChannelCount);
}

} // namespace NuvexaIF
