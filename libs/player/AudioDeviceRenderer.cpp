/*
 * Feeds a connected player's master stream to the one shared mixer until the player signals its
 * release.
 */
#include "libs/player/AudioDeviceRenderer.h"

#include "libs/core/Immortal.h"
#include "libs/player/Player.h"

namespace tovikplayer {

AudioDeviceRenderer& AudioDeviceRenderer::Instance()
{
    static tovikcore::Immortal<AudioDeviceRenderer> renderer;
    return *renderer;
}

void AudioDeviceRenderer::ConnectToPlayer(Player& ioPlayer)
{
    const std::shared_ptr<AudioPlaybackStream>& stream = ioPlayer.GetMasterPlaybackStream();
    // Captures a plain reference to the stream, so the connection itself doesn't keep it alive.
    ioPlayer.GetReleasedSignal().connect([this, &voice = *stream] { mMixer.Remove(voice); });
    mMixer.Add(stream);
}

} // namespace tovikplayer
