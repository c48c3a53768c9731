#include "playback/EnginePlaybackFactory.h"

#include "libs/player/PlayerFactory.h"

#include <stdexcept>

namespace NuvexaIF {
namespace {

class EnginePlaybackFactory final : public PlaybackFactory {
    std::shared_ptr<SequenceRenderSession> CreateAudioRenderSession(RenderSessionReady, std::shared_ptr<NXSequence>,
                                                                    std::shared_ptr<ClipAudioRenderOptions>,
                                                                    uint64_t) override
    {
        RefuseSequence();
    }

    std::shared_ptr<SequenceRenderSession> CreateVideoRenderSession(RenderSessionReady, std::shared_ptr<NXSequence>,
                                                                    std::shared_ptr<ClipVideoRenderOptions>) override
    {
        RefuseSequence();
    }

    std::shared_ptr<ClipRenderer> CreateClipAudioRenderer(const std::shared_ptr<ClipEntry>&, SequenceRenderSession&,
                                                          const vantrel::AudioRenderOptions&, uint64_t) override
    {
        RefuseSequence();
    }

    std::shared_ptr<ClipRenderer> CreateClipVideoRenderer(const std::shared_ptr<ClipEntry>&, SequenceRenderSession&,
                                                          uint64_t) override
    {
        RefuseSequence();
    }

    std::shared_ptr<tovikplayer::Player> CreateSequencePlayer(const std::shared_ptr<NXSequence>&, bool) override
    {
        RefuseSequence();
    }

    std::shared_ptr<tovikplayer::Player> CreateClipPlayer(const ClipPlayerSources& inSources) override
    {
        return tovikplayer::PlayerFactory::Create(inSources.audioRenderer, inSources.audioOptions,
                                                  inSources.nativeVideoRenderer, inSources.bgraVideoRenderer,
                                                  inSources.frameDuration, inSources.duration);
    }

    [[noreturn]] static void RefuseSequence() { throw std::logic_error("sequences cannot be rendered"); }
};

} // namespace

PlaybackFactory& GetEnginePlaybackFactory()
{
    static constinit EnginePlaybackFactory factory;
    return factory;
}

} // namespace NuvexaIF
