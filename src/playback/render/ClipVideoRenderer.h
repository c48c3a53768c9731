#pragma once

#include "playback/render/ClipRenderer.h"

namespace NuvexaIF {

// Renders a clip entry's pictures: for playback in the clip's own formats, reduced to keep up, and for an export as
// BGRA at full size. A still needs no renderer, and a clip without pictures is ready and gives nothing.
class ClipVideoRenderer final : public ClipRenderer {
public:
    static std::shared_ptr<ClipRenderer> Create(const ClipEntry& inEntry,
                                                const std::shared_ptr<NXSequence>& inSequence);

private:
    class Still;
    class Movie;

    explicit ClipVideoRenderer(std::weak_ptr<NXSequence> inSequence) : mSequence(std::move(inSequence)) {}

    void ClipLoaded(NXClip& ioClip, const LoadCompletion& inDone) override;

    const std::weak_ptr<NXSequence> mSequence;
};

} // namespace NuvexaIF
