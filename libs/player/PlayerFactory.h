#pragma once

#include "libs/mediatypes/Time.h"

#include <memory>

namespace vantrel {
class AudioRenderer;
class AudioRenderOptions;
class VideoRenderer;
} // namespace vantrel

namespace tovikplayer {

class Player;

namespace PlayerFactory {

// A player, connected to the audio device, that plays one clip straight from its renderers. Any of them may be null:
// without sound it keeps time in silence, and without pictures it has no video stream. Playback uses
// inPlaybackRenderer and a player that stands still uses inStillRenderer. The audio renderer's blocks hold 32,768
// samples of each channel. Null when the device cannot play the sample rate.
std::shared_ptr<Player> Create(std::shared_ptr<vantrel::AudioRenderer> inAudioRenderer,
                               const vantrel::AudioRenderOptions& inAudioOptions,
                               std::shared_ptr<vantrel::VideoRenderer> inPlaybackRenderer,
                               std::shared_ptr<vantrel::VideoRenderer> inStillRenderer,
                               tovikmediatypes::Ticks inFrameDuration, const tovikmediatypes::RatioTime& inDuration);

} // namespace PlayerFactory
} // namespace tovikplayer
