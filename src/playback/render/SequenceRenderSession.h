#pragma once

#include "playback/render/RenderSpanRequest.h"

#include <memory>

namespace NuvexaIF {

class NXSequence;

// Renders the audio or the video of one sequence, span by span. Any thread may call it.
class SequenceRenderSession : public std::enable_shared_from_this<SequenceRenderSession> {
public:
    virtual ~SequenceRenderSession();

    // Starts the loading of the span's clips, and answers whether none of them is still loading. Never waits.
    bool PrepareSpan(int32_t inTrack, int64_t inStart, int64_t inEnd);

    // Results arrive through the request's completion, with no lock held: inside this call, or later on any thread.
    void RequestSpanData(const RenderSpanRequest& inRequest);

    // Withdraws a request and its renders. Once this returns nothing more is written to its channels.
    void CancelRequest(const tovikcore::Guid& inRequestId);

    // Adds a track's rendered samples, weighted by its clips' gain curves, to the destination. Index 0 of both is
    // inStart. This runs in the audio device's pull: it neither allocates nor waits.
    void RenderTrackAudio(int32_t inTrack, int64_t inStart, int64_t inCount, float** ioDestination, float** inSource);

    // In samples a second.
    int64_t GetAudioSampleRate() const;
    const std::shared_ptr<NXSequence>& GetSequence() const;
};

} // namespace NuvexaIF
