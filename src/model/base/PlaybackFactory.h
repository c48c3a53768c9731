#pragma once

#include "libs/medialink/AudioRenderOptions.h"
#include "libs/mediatypes/Time.h"

#include <nuvexaif/Status.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace tovikplayer {
class Player;
}

namespace vantrel {
class AudioRenderer;
class VideoRenderer;
} // namespace vantrel

namespace NuvexaIF {

class ClipAudioRenderOptions;
class ClipVideoRenderOptions;
class NXSequence;
class ClipEntry;

// Playback's own types. The model keeps them alive and hands them back, but never looks inside.
class ClipRenderer;
class SequenceRenderSession;

// Called when a new playback session is in place.
using RenderSessionReady = std::function<void(NXStatusEnum)>;

// What a clip with a picture is played from. A still, a silent clip or a player without a view
// leaves the renderers that it does not need null.
struct ClipPlayerSources {
    std::shared_ptr<vantrel::AudioRenderer> audioRenderer;
    vantrel::AudioRenderOptions audioOptions;
    std::shared_ptr<vantrel::VideoRenderer> nativeVideoRenderer;
    std::shared_ptr<vantrel::VideoRenderer> bgraVideoRenderer;
    tovikmediatypes::Ticks frameDuration = 0;
    tovikmediatypes::RatioTime duration;
    // Run once, on the player library's main thread, when a render fails because the media's data is gone.
    std::function<void()> onDataMissing;
};

// Makes the playback objects that clips and sequences own.
class PlaybackFactory {
public:
    virtual std::shared_ptr<SequenceRenderSession>
    CreateAudioRenderSession(std::shared_ptr<NXSequence> inSequence, std::shared_ptr<ClipAudioRenderOptions> inOptions,
                             std::uint64_t inBufferUnit) = 0;
    virtual std::shared_ptr<SequenceRenderSession>
    CreateVideoRenderSession(std::shared_ptr<NXSequence> inSequence,
                             std::shared_ptr<ClipVideoRenderOptions> inOptions) = 0;

    virtual std::shared_ptr<ClipRenderer> CreateClipAudioRenderer(const std::shared_ptr<ClipEntry>& inEntry,
                                                                  SequenceRenderSession& inSession,
                                                                  const vantrel::AudioRenderOptions& inOptions,
                                                                  std::uint64_t inBufferUnit) = 0;
    virtual std::shared_ptr<ClipRenderer> CreateClipVideoRenderer(const std::shared_ptr<ClipEntry>& inEntry,
                                                                  SequenceRenderSession& inSession,
                                                                  std::uint64_t inBufferUnit) = 0;

    // Null when the audio device cannot play the sequence's sample rate.
    virtual std::shared_ptr<tovikplayer::Player> CreateSequencePlayer(const std::shared_ptr<NXSequence>& inSequence,
                                                                      bool inNoVideo) = 0;
    virtual std::shared_ptr<tovikplayer::Player> CreateClipPlayer(const ClipPlayerSources& inSources) = 0;

protected:
    ~PlaybackFactory() = default;
};

// The factory must outlive every clip and sequence.
void SetPlaybackFactory(PlaybackFactory* inFactory);

// Throws std::logic_error when none has been set.
PlaybackFactory& GetPlaybackFactory();

} // namespace NuvexaIF
