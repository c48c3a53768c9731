#pragma once

#include "libs/mediatypes/Time.h"

#include <functional>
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
//
// inOnDataMissing, which may be empty, runs on the library's main thread the first time that one of the player's
// renders fails because the media's data is gone from its file, and never again for this player. It comes before the
// notices that the failures lead to.
std::shared_ptr<Player> Create(std::shared_ptr<vantrel::AudioRenderer> inAudioRenderer,
                               const vantrel::AudioRenderOptions& inAudioOptions,
                               std::shared_ptr<vantrel::VideoRenderer> inPlaybackRenderer,
                               std::shared_ptr<vantrel::VideoRenderer> inStillRenderer,
                               tovikmediatypes::Ticks inFrameDuration, const tovikmediatypes::RatioTime& inDuration,
                               std::function<void()> inOnDataMissing);

} // namespace PlayerFactory
} // namespace tovikplayer
