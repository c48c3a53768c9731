/*
 * Turns up to three renderers of one clip into a player that is connected to the audio device. The
 * sample rate is settled and checked against the device first. Then an audio stream, made even
 * without a renderer, and a video stream, made only when there is something to show, go to
 * Player::Create. Both streams share one data-missing callback, so whichever fails first reports
 * for the player.
 */
#include "libs/player/PlayerFactory.h"

#include "libs/medialink/AudioRenderOptions.h"
#include "libs/player/AudioDeviceRenderer.h"
#include "libs/player/ClipAudioStream.h"
#include "libs/player/ClipVideoStream.h"
#include "libs/player/Player.h"

#include <mutex>

namespace tovikplayer {

using namespace tovikmediatypes;

namespace {

// The first call posts the callback to the main thread; the others wait until it is posted and do nothing, so that
// the callback is queued before anything that their failures lead to.
DataMissingCallback PostOnce(std::function<void()> inCallback)
{
    if (!inCallback)
        return {};
    // A std::once_flag cannot be copied, so it is held by shared_ptr: the copies given to the
    // audio and video streams use the same flag and post once between them.
    return [once = std::make_shared<std::once_flag>(), callback = std::move(inCallback)] {
        std::call_once(*once, [&] { MainThread::CallFunction(callback); });
    };
}

} // namespace

std::shared_ptr<Player> PlayerFactory::Create(std::shared_ptr<vantrel::AudioRenderer> inAudioRenderer,
                                              const vantrel::AudioRenderOptions& inAudioOptions,
                                              std::shared_ptr<vantrel::VideoRenderer> inPlaybackRenderer,
                                              std::shared_ptr<vantrel::VideoRenderer> inStillRenderer,
                                              Ticks inFrameDuration, const RatioTime& inDuration,
                                              std::function<void()> inOnDataMissing)
{
    // A zero or negative duration, or kNoRate, counts as no rate: sound then falls back to
    // kOutputSampleRate, and pictures get no video stream.
    const auto isRate = [](Ticks inDuration) { return inDuration > 0 && inDuration != vantrel::kNoRate; };

    // Silence runs at the device's own rate.
    const int64_t sampleRate = inAudioRenderer && isRate(inAudioOptions.GetSampleRate())
                                   ? FrameRate{inAudioOptions.GetSampleRate()}.WholePerSecond()
                                   : tovikaudiodevice::kOutputSampleRate;
    AudioDeviceRenderer& device = AudioDeviceRenderer::Instance();
    if (!device.CanBeRendered(static_cast<float>(sampleRate)))
        return nullptr;
    const DataMissingCallback onDataMissing = PostOnce(std::move(inOnDataMissing));
    auto audio = std::make_shared<ClipAudioStream>(std::move(inAudioRenderer), sampleRate,
                                                   inAudioOptions.GetAudioChannelLayout(), inDuration, onDataMissing);

    std::shared_ptr<ClipVideoStream> video;
    // One renderer serves both uses when the other is null: with only inStillRenderer, playback
    // draws from it too.
    if ((inPlaybackRenderer || inStillRenderer) && isRate(inFrameDuration)) {
        video = std::make_shared<ClipVideoStream>(inPlaybackRenderer ? inPlaybackRenderer : inStillRenderer,
                                                  inStillRenderer ? inStillRenderer : inPlaybackRenderer,
                                                  TimeToRatioTime(inFrameDuration), inDuration, onDataMissing);
    }

    const std::shared_ptr<Player> player = Player::Create(std::move(audio), std::move(video));
    device.ConnectToPlayer(*player);
    return player;
}

} // namespace tovikplayer
