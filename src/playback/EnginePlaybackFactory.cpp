/*
 * Connects the model's PlaybackFactory interface to the engine's concrete sessions, renderers and
 * players. Sessions are built here from a sequence and its options. A session then supplies the
 * sequence from which the clip renderers are made, while players come from creation functions of
 * their own.
 */
#include "playback/EnginePlaybackFactory.h"

#include "libs/player/PlayerFactory.h"
#include "model/base/ClipRenderOptions.h"
#include "playback/render/ClipAudioRenderer.h"
#include "playback/render/ClipVideoRenderer.h"
#include "playback/render/SequenceRenderSession.h"
#include "playback/streams/SequencePlayer.h"

namespace NuvexaIF {
namespace {

// The overrides are private, so they are reached through a PlaybackFactory reference, as
// GetEnginePlaybackFactory returns.
class EnginePlaybackFactory final : public PlaybackFactory {
    std::shared_ptr<SequenceRenderSession> CreateAudioRenderSession(std::shared_ptr<NXSequence> inSequence,
                                                                    std::shared_ptr<ClipAudioRenderOptions> inOptions,
                                                                    uint64_t inBufferUnit) override
    {
        return std::make_shared<SequenceRenderSession>(SequenceRenderSession::Kind::kAudio, std::move(inSequence),
                                                       *inOptions, inBufferUnit);
    }

    std::shared_ptr<SequenceRenderSession>
    CreateVideoRenderSession(std::shared_ptr<NXSequence> inSequence,
                             std::shared_ptr<ClipVideoRenderOptions> inOptions) override
    {
        // Video has no buffer unit of its own to pass, so the session gets 1.
        return std::make_shared<SequenceRenderSession>(SequenceRenderSession::Kind::kVideo, std::move(inSequence),
                                                       *inOptions, 1);
    }

    std::shared_ptr<ClipRenderer> CreateClipAudioRenderer(const std::shared_ptr<ClipEntry>& inEntry,
                                                          SequenceRenderSession& inSession,
                                                          const vantrel::AudioRenderOptions& inOptions,
                                                          uint64_t inBufferUnit) override
    {
        return ClipAudioRenderer::Create(*inEntry, *inSession.GetSequence(), inOptions, inBufferUnit);
    }

    // The buffer unit is part of the interface for both kinds, and unnamed here because video does
    // not use it.
    std::shared_ptr<ClipRenderer> CreateClipVideoRenderer(const std::shared_ptr<ClipEntry>& inEntry,
                                                          SequenceRenderSession& inSession, uint64_t) override
    {
        return ClipVideoRenderer::Create(*inEntry, inSession.GetSequence());
    }

    std::shared_ptr<tovikplayer::Player> CreateSequencePlayer(const std::shared_ptr<NXSequence>& inSequence,
                                                              bool inNoVideo) override
    {
        // The qualification matters: the bare name would find this member first, and it would call
        // itself without end.
        return ::NuvexaIF::CreateSequencePlayer(inSequence, inNoVideo);
    }

    std::shared_ptr<tovikplayer::Player> CreateClipPlayer(const ClipPlayerSources& inSources) override
    {
        return tovikplayer::PlayerFactory::Create(inSources.audioRenderer, inSources.audioOptions,
                                                  inSources.nativeVideoRenderer, inSources.bgraVideoRenderer,
                                                  inSources.frameDuration, inSources.duration, inSources.onDataMissing);
    }
};

} // namespace

PlaybackFactory& GetEnginePlaybackFactory()
{
    // constinit demands initialisation at compile time, so the first call needs no run-time
    // construction, and the build fails if a member or base ever requires it.
    static constinit EnginePlaybackFactory factory;
    return factory;
}

} // namespace NuvexaIF
