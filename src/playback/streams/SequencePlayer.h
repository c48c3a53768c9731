#pragma once

#include <memory>

namespace tovikplayer {
class Player;
}

namespace NuvexaIF {

class NXSequence;

// A player over the sequence's render sessions, connected to the audio device. Null when the device cannot play the
// sequence's sample rate.
std::shared_ptr<tovikplayer::Player> CreateSequencePlayer(const std::shared_ptr<NXSequence>& inSequence,
                                                          bool inNoVideo);

} // namespace NuvexaIF
