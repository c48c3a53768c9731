#pragma once

#include "libs/medialink/AudioRenderOptions.h"
#include "playback/render/ClipRenderer.h"

namespace NuvexaIF {

// Renders a clip entry's sound in the session's rate and layout. A clip without sound is ready, and gives nothing.
class ClipAudioRenderer final : public ClipRenderer {
public:
    // inBufferUnit counts the samples of all channels in one result.
    static std::shared_ptr<ClipRenderer> Create(const ClipEntry& inEntry, const NXSequence& inSequence,
                                                const vantrel::AudioRenderOptions& inOptions, uint64_t inBufferUnit);

private:
    class Sound;

    ClipAudioRenderer(const tovikcore::Guid& inClipGuid, const vantrel::AudioRenderOptions& inOptions,
                      uint64_t inBufferUnit);

    void ClipLoaded(NXClip& ioClip, const LoadCompletion& inDone) override;

    const tovikcore::Guid mClipGuid;
    vantrel::AudioRenderOptions mOptions;
    const uint32_t mBufferUnit;
};

} // namespace NuvexaIF
