#pragma once

#include "playback/render/ClipMixer.h"
#include "playback/render/ClipRenderer.h"
#include "playback/render/RenderSpanRequest.h"

namespace NuvexaIF {

// Renders one track's part of one span: the sound of its clips into the request's channels, or its picture into the
// request's layer. The renders hold it weakly. Safe on any thread.
class FrameFillTask : public std::enable_shared_from_this<FrameFillTask> {
public:
    struct RenderEntry {
        std::shared_ptr<ClipRenderer> renderer;
        tovikmediatypes::RatioTime clipTime;
        SampleSpan span;
        tovikcore::Guid id = tovikcore::Guid::CreateUnique();
    };

    // inEntries is not empty. inChannelCount is 0 for video.
    FrameFillTask(RenderSpanRequest inRequest, std::vector<RenderEntry> inEntries, int64_t inChannelCount);

    // inOnFinished runs once every clip has answered, with no lock held and possibly inside this call; never after a
    // cancel.
    void IssueClipRenders(std::function<void()> inOnFinished);

    // Once this returns, nothing more is written to the request's channels.
    void Cancel();

    // These two are for a task that has finished.
    const RenderSpanRequest& GetResult() const { return mRequest; }
    bool HasFailed() const { return mFailed; }

private:
    void OnClipRendered(const RenderEntry& inEntry, const std::function<void()>& inOnFinished,
                        const ClipResult& inResult);
    // False when the block holds less than the span.
    bool CopySamples(const SampleSpan& inSpan, processcoordination::BinaryReference& inBlock) const;

    const std::vector<RenderEntry> mEntries;
    const int64_t mChannelCount;

    std::mutex mMutex;
    RenderSpanRequest mRequest;
    size_t mCompleted = 0;
    bool mFailed = false;
    bool mCancelled = false;
};

} // namespace NuvexaIF
