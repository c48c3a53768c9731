#pragma once

#include "playback/render/RenderSpanRequest.h"
#include "playback/render/TrackRenderSession.h"

#include <map>
#include <memory>
#include <mutex>
#include <span>

namespace NuvexaIF {

class ClipRenderOptions;
class NXSequence;

// Renders the audio or the video of one sequence, span by span. Any thread may call it, and no call waits.
class SequenceRenderSession : public std::enable_shared_from_this<SequenceRenderSession> {
public:
    enum class Kind { kAudio, kVideo };

    // Takes the tracks and entries that the sequence has now. inBufferUnit is what its clip renderers are made with.
    SequenceRenderSession(Kind inKind, std::shared_ptr<NXSequence> inSequence, const ClipRenderOptions& inOptions,
                          uint64_t inBufferUnit);
    // Withdraws the open requests without a word.
    ~SequenceRenderSession();

    // Starts the loading of the span's clips, and answers whether none of them is still loading.
    bool PrepareSpan(const RenderSpanRequest& inRequest);

    // Results arrive through the request's completion, one after another and with no lock held: inside this call, or
    // later on any thread. A clip that is still loading is left out.
    void RequestSpanData(const RenderSpanRequest& inRequest);

    // Withdraws a request and its renders. Once this returns nothing more is written to its channels. Only a request
    // for all tracks is told.
    void CancelRequest(const tovikcore::Guid& inRequestId);
    // Withdraws every request, as CancelRequest does each one: those of the prefetch queues too.
    void CancelTrackRenders();

    // Adds a track's rendered samples, weighted by its clips' gain curves, to the destination. Index 0 of both is
    // inStart. This runs in the audio device's pull: it neither allocates nor waits.
    void RenderTrackAudio(int32_t inTrack, int64_t inStart, int64_t inCount, float** ioDestination,
                          float** inSource) const;

    // In samples a second.
    int64_t GetAudioSampleRate() const { return mSampleRate; }
    const std::shared_ptr<NXSequence>& GetSequence() const { return mSequence; }

private:
    struct OpenRequest {
        RenderSpanRequest request;
        std::vector<std::shared_ptr<FrameFillTask>> tasks;
        size_t pendingTracks;
    };

    void MoveCacheWindow(const RenderSpanRequest& inRequest);
    std::span<const TrackRenderSession> GetTracks(const RenderSpanRequest& inRequest) const;
    void OnTrackSpanDone(const std::weak_ptr<OpenRequest>& inRequest);
    static void Deliver(const OpenRequest& inRequest);
    // For a request that is no longer registered.
    static void Withdraw(const OpenRequest& inRequest);

    const std::shared_ptr<NXSequence> mSequence;
    const int64_t mSampleRate;
    const bool mPerformanceTimers;
    std::vector<TrackRenderSession> mTracks;

    // Never held across a call.
    std::mutex mMutex;
    std::map<tovikcore::Guid, std::shared_ptr<OpenRequest>> mRequests;
};

} // namespace NuvexaIF
