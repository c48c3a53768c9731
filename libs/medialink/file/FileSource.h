#pragma once

#include "libs/medialink/Source.h"

namespace vantrel {

class AudioIndex;
struct MediaFile;

// A probed media file as a source. Its renderers share the file with it and may outlive it.
class FileSource final : public Source {
public:
    // The index is null for a file without sound.
    FileSource(std::shared_ptr<const MediaFile> inMedia, std::shared_ptr<AudioIndex> inAudioIndex);

    const SourceInfo& GetSourceInfo() const override { return mInfo; }
    void GetVideoRenderer(VideoRendererCompletion inCompletion, const VideoRenderOptions& inOptions) override;
    void GetAudioRenderer(AudioRendererCompletion inCompletion, const AudioRenderOptions& inOptions,
                          const tovikmediatypes::RatioTime& inStartTime, uint32_t inBlockSize) override;
    void RenderXMP(const tovikmediatypes::RatioTime& inFrom, const tovikmediatypes::RatioTime& inTo,
                   XMPCompletion inCompletion) override;

private:
    const std::shared_ptr<const MediaFile> mMedia;
    const std::shared_ptr<AudioIndex> mAudioIndex;
    const SourceInfo mInfo;
};

} // namespace vantrel
