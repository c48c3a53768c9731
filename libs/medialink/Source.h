#pragma once

#include "libs/medialink/AudioRenderOptions.h"
#include "libs/medialink/AudioRenderer.h"
#include "libs/medialink/ConnectionStatus.h"
#include "libs/medialink/SourceInfo.h"
#include "libs/medialink/VideoRenderOptions.h"
#include "libs/medialink/VideoRenderer.h"

namespace vantrel {

// An open piece of media. Safe on any thread. Each completion runs exactly once, later, on a thread of this library
// that nothing else waits for, so a completion may block, even for another completion.
class Source {
public:
    using VideoRendererCompletion = std::function<void(ConnectionStatus, const std::shared_ptr<VideoRenderer>&)>;
    using AudioRendererCompletion = std::function<void(ConnectionStatus, const std::shared_ptr<AudioRenderer>&)>;
    using XMPCompletion = std::function<void(ConnectionStatus, const std::string& inXMP)>;

    virtual ~Source() = default;

    virtual const SourceInfo& GetSourceInfo() const = 0;

    // Offline for a source without video.
    virtual void GetVideoRenderer(VideoRendererCompletion inCompletion, const VideoRenderOptions& inOptions) = 0;

    // inBlockSize counts the samples of all channels. Offline for a source without audio, and for a rate, a layout
    // or a block size that cannot be rendered.
    virtual void GetAudioRenderer(AudioRendererCompletion inCompletion, const AudioRenderOptions& inOptions,
                                  const tovikmediatypes::RatioTime& inStartTime, uint32_t inBlockSize) = 0;

    // The XMP packet that covers a span; empty when there is none.
    virtual void RenderXMP(const tovikmediatypes::RatioTime& inFrom, const tovikmediatypes::RatioTime& inTo,
                           XMPCompletion inCompletion) = 0;

    // For a file, the full path that it was opened with, as in the file server's progress notices.
    const std::u16string& GetName() const { return GetSourceInfo().name; }
    tovikmediatypes::RatioTime GetDuration() const { return GetSourceInfo().duration; }
    bool HasVideo() const { return GetSourceInfo().hasVideo; }
    bool HasAudio() const { return GetSourceInfo().hasAudio; }
    // The size of the upright picture.
    tovikcore::Rect GetFrameSize() const { return GetSourceInfo().frameSize; }
    const std::vector<tovikmediatypes::PixelFormat>& GetNativePixelFormats() const
    {
        return GetSourceInfo().pixelFormats;
    }
    tovikmediatypes::FieldType GetNativeFieldType() const { return GetSourceInfo().nativeFieldType; }
    // The duration of one sample; that of 48,000 a second for a source without audio.
    tovikmediatypes::Ticks GetAudioSampleRate() const { return GetSourceInfo().audioSampleDuration; }
    const tovikmediatypes::AudioChannelLayout& GetAudioChannelLayout() const
    {
        return GetSourceInfo().audioChannelLayout;
    }
};

} // namespace vantrel
