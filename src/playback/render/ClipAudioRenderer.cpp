/*
 * Connects a clip entry's sound to an audio renderer. Create builds the object and starts
 * following the entry; when the clip is open, ClipLoaded asks its source for a renderer. The
 * answer arrives through a callback, which wraps it in a Sound and reports it with inDone, and
 * from then on the base class passes renders and cancellations to that Sound.
 */
#include "playback/render/ClipAudioRenderer.h"

#include "engine/NuvexaIF.h"
#include "libs/core/Trace.h"
#include "libs/medialink/Source.h"
#include "model/sequence/ClipEntry.h"
#include "model/sequence/NXSequence.h"

#include <atomic>

namespace NuvexaIF {

using tovikcore::Guid;

namespace {
constexpr char kCategory[] = "VTIFSequenceRenderSession";
}

class ClipAudioRenderer::Sound final : public Media {
public:
    Sound(std::shared_ptr<vantrel::AudioRenderer> inRenderer, std::weak_ptr<NXClip> inClip)
        : mRenderer(std::move(inRenderer)), mOnDataMissing(MakeOfflineNotice(std::move(inClip)))
    {}

    void Render(const Guid& inRender, const tovikmediatypes::RatioTime& inTime, bool,
                const Completion& inDone) const override
    {
        mRenderer->RenderAudioAtTime(MakeRenderCompletion(inDone, mOnDataMissing), inRender, inTime);
    }

    void CancelRender(const Guid& inRender) const override { mRenderer->CancelAudioRender(inRender); }

private:
    // The first render that finds the file's data gone tells the clip's player, when it has one, that the source is
    // offline. One that is played only within a document has none.
    static std::function<void()> MakeOfflineNotice(std::weak_ptr<NXClip> inClip)
    {
        // Every render's completion carries a copy of this function, so the flag is shared between
        // the copies. The exchange lets just one of several simultaneous failures send the notice.
        // The clip is tested first, so a clip that is gone does not use up the flag.
        return [weakClip = std::move(inClip), sent = std::make_shared<std::atomic<bool>>(false)] {
            const auto clip = weakClip.lock();
            if (clip && !sent->exchange(true))
                clip->NotifyPlayerStatus(kNXOffline);
        };
    }

    const std::shared_ptr<vantrel::AudioRenderer> mRenderer;
    const std::function<void()> mOnDataMissing;
};

std::shared_ptr<ClipRenderer> ClipAudioRenderer::Create(const ClipEntry& inEntry, const NXSequence& inSequence,
                                                        const vantrel::AudioRenderOptions& inOptions,
                                                        uint64_t inBufferUnit)
{
    TOVIK_TRACE(kCategory, 6, "ClipAudioRenderer::CreateRenderer Guid, ManagedContent: ", inEntry.mAudioGuid, ", ",
                int{inEntry.mCacheMedia});
    // The object must belong to a shared_ptr before Follow runs, because Follow binds callbacks
    // with weak_from_this. That is also why the constructor cannot do the following itself.
    const std::shared_ptr<ClipAudioRenderer> renderer(
        new ClipAudioRenderer(inEntry.mAudioGuid, inOptions, inBufferUnit));
    renderer->Follow(inEntry, inEntry.mAudioGuid, inSequence.GetMediaCache());
    return renderer;
}

ClipAudioRenderer::ClipAudioRenderer(const Guid& inClipGuid, const vantrel::AudioRenderOptions& inOptions,
                                     uint64_t inBufferUnit)
    : mClipGuid(inClipGuid), mOptions(inOptions), mBufferUnit(static_cast<uint32_t>(inBufferUnit))
{
    // A quality above kHigh is lowered to it, and a lesser one passes unchanged.
    mOptions.SetRenderQuality(std::min(inOptions.GetRenderQuality(), tovikmediatypes::RenderQuality::kHigh));
}

void ClipAudioRenderer::ClipLoaded(NXClip& ioClip, const LoadCompletion& inDone)
{
    const auto source = ioClip.GetSource();
    // Ready without media makes later renders succeed with no data, so a silent clip is not
    // reported as a failure.
    if (!source || !source->HasAudio())
        return inDone(State::kReady, nullptr);

    TOVIK_TRACE(kCategory, 6, "ClipAudioRenderer::ClipLoaded Guid, status: ", mClipGuid);
    // The answer may come after the renderer or the clip has gone. The callback therefore copies
    // the guid instead of using this, and holds the clip weakly; inDone is itself bound weakly by
    // OnCacheNotice.
    const auto onReady = [inDone, guid = mClipGuid, weakClip = ioClip.WeakAs<NXClip>()](
                             vantrel::ConnectionStatus inStatus, const auto& inRenderer) {
        TOVIK_TRACE(kCategory, 6, "ClipAudioRenderer::AudioRenderReady Guid, status: ", guid, ", ", inStatus);
        if (inRenderer)
            return inDone(State::kReady, std::make_shared<Sound>(inRenderer, weakClip));
        // Unlike a clip without sound, a source that has sound but gives no renderer makes later
        // renders report failure.
        inDone(State::kFailed, nullptr);
        NuvexaIF::PostStatusText("ClipMixer::AudioRenderReady - Source OFFLINE!");
    };
    source->GetAudioRenderer(onReady, mOptions, 0, mBufferUnit);
}

} // namespace NuvexaIF
