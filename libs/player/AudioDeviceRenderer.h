#pragma once

#include "libs/audiodevice/AudioMixer.h"

namespace tovikplayer {

class Player;

// Joins the players of the process to its one audio output.
class AudioDeviceRenderer {
public:
    static AudioDeviceRenderer& Instance();

    bool CanBeRendered(float inSampleRate) const { return tovikaudiodevice::AudioMixer::IsSupportedRate(inSampleRate); }

    // The device pulls the player's master stream from now until the player is released.
    void ConnectToPlayer(Player& ioPlayer);

    tovikaudiodevice::AudioMixer& GetMixer() { return mMixer; }

private:
    tovikaudiodevice::AudioMixer mMixer;
};

} // namespace tovikplayer
