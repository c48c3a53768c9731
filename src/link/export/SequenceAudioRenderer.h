#pragma once

#include "libs/medialink/AudioRenderOptions.h"
#include "libs/medialink/AudioRenderer.h"
#include "libs/player/ScopedAudioBuffer.h"
#include "link/export/ExportSpanQueue.h"

namespace NuvexaIF {

class NXSequence;

// Renders a sequence's sound as a media file's is rendered. Blocks are made in turn on the render thread, each by
// mixing track after track; the sum is not clipped. Requests that are open when it goes are cancelled.
class SequenceAudioRenderer final : public vantrel::AudioRenderer,
                                    public std::enable_shared_from_this<SequenceAudioRenderer> {
public:
    // Null for a rate other than the sequence's, which would play at the wrong speed, and for a block that holds less
    // than one sample of each channel.
    static std::shared_ptr<SequenceAudioRenderer> Create(NXSequence& ioSequence,
                                                         const vantrel::AudioRenderOptions& inOptions,
                                                         const tovikmediatypes::RatioTime& inStartTime,
                                                         uint32_t inBlockSize);
    ~SequenceAudioRenderer() override;

    void RenderAudio(vantrel::RenderCompletion inCompletion, const tovikcore::Guid& inRender) override;
    void RenderAudioAtTime(vantrel::RenderCompletion inCompletion, const tovikcore::Guid& inRender,
                           const tovikmediatypes::RatioTime& inTime) override;
    void CancelAudioRender(const tovikcore::Guid& inRender) override;

private:
    struct AudioRenderRequest {
        tovikcore::Guid id;
        vantrel::RenderCompletion completion;
        int64_t startSample;
        bool isCancelled = false;
    };

    SequenceAudioRenderer(std::shared_ptr<SequenceRenderSession> inSession, size_t inChannelCount,
                          size_t inBlockLength);

    int64_t ToSample(const tovikmediatypes::RatioTime& inTime) const;

    void Enqueue(const tovikcore::Guid& inRender, const vantrel::RenderCompletion& inCompletion);
    void StartBlock();
    void RenderNextSpan();
    void OnAudioSpanRendered(const std::shared_ptr<tovikplayer::ScopedAudioBuffer>& inTrackSamples,
                             const RenderSpanRequest&, NXRenderStatus inStatus);
    void CompleteBlock();
    void FinishRequest(const std::shared_ptr<processcoordination::WritableBinaryReference>& inBlock, int inResult);

    const std::shared_ptr<ExportSpanQueue> mSpans;
    const size_t mChannelCount;
    const size_t mBlockLength;

    std::deque<AudioRenderRequest> mRequests; // The first is being rendered.
    int64_t mNextStartSample = 0;
    int32_t mNextTrack = 0;
    tovikplayer::ScopedAudioBuffer mMix;
};

} // namespace NuvexaIF
