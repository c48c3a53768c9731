/*
 * Builds a player for a sequence from an audio stream and, where there is a video session, a video
 * stream. The device is asked about the sample rate first, so a refusal creates no session. An
 * audio session is made when the sequence has none, while a video session is only looked up.
 */
#include "playback/streams/SequencePlayer.h"

#include "libs/player/AudioDeviceRenderer.h"
#include "libs/player/Player.h"
#include "model/base/ClipRenderOptions.h"
#include "model/sequence/NXSequence.h"
#include "playback/streams/NXAudioPlaybackStream.h"
#include "playback/streams/NXSequenceVideoPlaybackStream.h"

namespace NuvexaIF {
namespace {

// A sequence that was not bound itself, or has been closed since, has none.
std::shared_ptr<SequenceRenderSession> FindOrCreateAudioSession(NXSequence& ioSequence)
{
    if (auto session = ioSequence.GetAudioRenderSession())
        return session;
    const std::shared_ptr<ClipAudioRenderOptions> options = ioSequence.CreateClipAudioRenderOptions();
    return ioSequence.CreateAudioRenderSession(options, static_cast<uint64_t>(options->GetBufferUnitSize()));
}

} // namespace

std::shared_ptr<tovikplayer::Player> CreateSequencePlayer(const std::shared_ptr<NXSequence>& inSequence, bool inNoVideo)
{
    auto& device = tovikplayer::AudioDeviceRenderer::Instance();
    // Dividing ticks per second by the sequence's value, in ticks per sample, gives the samples
    // per second that the device is asked about.
    if (!device.CanBeRendered(static_cast<float>(tovikmediatypes::kTicksPerSecond / inSequence->GetAudioSampleRate())))
        return nullptr;

    // Null either way, by the caller's wish or for want of a session, and the player then gets no
    // video stream.
    const std::shared_ptr<SequenceRenderSession> videoSession =
        inNoVideo ? nullptr : inSequence->GetVideoRenderSession();
    const auto player = tovikplayer::Player::Create(
        std::make_shared<NXAudioPlaybackStream>(FindOrCreateAudioSession(*inSequence)),
        videoSession ? std::make_shared<NXSequenceVideoPlaybackStream>(videoSession) : nullptr);

    // Composing a frame is dear, so a scrub shows at most every second one.
    tovikplayer::Player::SetScrubbingFrameRate(0.5 /
                                               boost::rational_cast<double>(inSequence->GetVideoFrameDurationRatio()));
    // Connected only once the player has its streams.
    device.ConnectToPlayer(*player);
    return player;
}

} // namespace NuvexaIF
