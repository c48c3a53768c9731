/*
 * Declares a renderer that turns a media file's sound into blocks on a queue. Callers pick the
 * sample at which each block starts, in sequence or by time, and the queued job does the reading.
 * The running position is the state that callers change; the reader and resampler belong to the
 * jobs.
 */
#pragma once

#include "libs/medialink/AudioRenderOptions.h"
#include "libs/medialink/AudioRenderer.h"
#include "libs/medialink/audio/SampleReader.h"
#include "libs/medialink/file/RenderQueue.h"

namespace vantrel {

// Renders the sound of a media file.
class FileAudioRenderer final : public AudioRenderer, public std::enable_shared_from_this<FileAudioRenderer> {
public:
    struct BlockFormat {
        int sampleRate;
        tovikmediatypes::AudioChannelLayout channels;
        int64_t length; // samples per channel
    };

    // Null for a rate, a layout or a block size that cannot be rendered.
    static std::shared_ptr<FileAudioRenderer> Create(std::shared_ptr<AudioIndex> inIndex,
                                                     const AudioRenderOptions& inOptions,
                                                     const tovikmediatypes::RatioTime& inStartTime,
                                                     uint32_t inBlockSize);

    // Public so that std::make_shared can reach it. It checks nothing, so a format should come
    // through Create.
    FileAudioRenderer(std::shared_ptr<AudioIndex> inIndex, BlockFormat inFormat, int64_t inFirstSample);

    void RenderAudio(RenderCompletion inCompletion, const tovikcore::Guid& inRender) override;
    void RenderAudioAtTime(RenderCompletion inCompletion, const tovikcore::Guid& inRender,
                           const tovikmediatypes::RatioTime& inTime) override;
    void CancelAudioRender(const tovikcore::Guid& inRender) override { mQueue.Cancel(inRender); }

private:
    void Enqueue(RenderCompletion inCompletion, const tovikcore::Guid& inRender, int64_t inFirstSample);
    std::shared_ptr<processcoordination::BinaryReference> Render(RenderJob& ioJob, int64_t inFirstSample);
    bool ReadAtOutputRate(SampleRange inRange, float* outSamples, const std::atomic<bool>& inCancelled);

    // The reader refers to the index without owning it, so this must be declared before the reader
    // and outlive it.
    const std::shared_ptr<AudioIndex> mIndex;
    const BlockFormat mFormat;
    std::atomic<int64_t> mNextSample;
    RenderQueue mQueue;

    // Made on first use; only the queue's tasks touch them.
    std::optional<SampleReader> mReader;
    // Unlike the reader it survives a failed job, as each use starts by resetting its context.
    std::optional<Resampler> mResampler;
};

} // namespace vantrel
