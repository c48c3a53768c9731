#pragma once

#include "libs/medialink/AudioRenderOptions.h"
#include "libs/medialink/VideoRenderOptions.h"
#include "libs/mediatypes/AudioChannel.h"
#include "model/base/PlaybackFactory.h"

#include <cstdint>
#include <memory>

namespace NuvexaIF {

// What a render session must know to treat audio and video alike. Never changes once made.
class ClipRenderOptions {
public:
    virtual ~ClipRenderOptions() = default;

    // Channels of audio, or planes of video.
    virtual std::int64_t GetChannelCount() const = 0;
    // The samples of one request for all channels, or the bytes of one pixel.
    virtual std::int64_t GetBufferUnitSize() const = 0;

    // Whole samples or frames a second; 0 when the options name no rate.
    virtual std::int64_t GetRate() const = 0;

    // Makes the renderer of one clip entry of the session.
    virtual std::shared_ptr<ClipRenderer> NewRenderer(const std::shared_ptr<ClipEntry>& inEntry,
                                                      SequenceRenderSession& inSession,
                                                      std::uint64_t inBufferUnit) const = 0;

    // Empty for video.
    virtual tovikmediatypes::AudioChannelLayout GetChannelLayout() const = 0;
};

class ClipAudioRenderOptions final : public ClipRenderOptions {
public:
    // How many samples of each channel playback asks a renderer for at a time.
    static constexpr std::int64_t kSamplesPerBuffer = 32768;

    // Keeps a copy of the options.
    static std::shared_ptr<ClipAudioRenderOptions> Create(const vantrel::AudioRenderOptions& inOptions);
    explicit ClipAudioRenderOptions(const vantrel::AudioRenderOptions& inOptions) : mOptions(inOptions) {}

    std::int64_t GetChannelCount() const override;
    std::int64_t GetBufferUnitSize() const override;
    std::int64_t GetRate() const override;
    std::shared_ptr<ClipRenderer> NewRenderer(const std::shared_ptr<ClipEntry>& inEntry,
                                              SequenceRenderSession& inSession,
                                              std::uint64_t inBufferUnit) const override;
    tovikmediatypes::AudioChannelLayout GetChannelLayout() const override;

private:
    const vantrel::AudioRenderOptions mOptions;
};

class ClipVideoRenderOptions final : public ClipRenderOptions {
public:
    // Keeps a copy of the options. Renders one BGRA plane.
    static std::shared_ptr<ClipVideoRenderOptions> Create(const vantrel::VideoRenderOptions& inOptions);
    explicit ClipVideoRenderOptions(const vantrel::VideoRenderOptions& inOptions) : mOptions(inOptions) {}

    std::int64_t GetChannelCount() const override;
    std::int64_t GetBufferUnitSize() const override;
    std::int64_t GetRate() const override;
    std::shared_ptr<ClipRenderer> NewRenderer(const std::shared_ptr<ClipEntry>& inEntry,
                                              SequenceRenderSession& inSession,
                                              std::uint64_t inBufferUnit) const override;
    tovikmediatypes::AudioChannelLayout GetChannelLayout() const override;

private:
    const vantrel::VideoRenderOptions mOptions;
};

} // namespace NuvexaIF
