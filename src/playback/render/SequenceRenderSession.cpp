/*
 * Splits a request for a span into one FrameFillTask for each track that has a clip there, and
 * reports when all have finished. RequestSpanData registers the request in mRequests before it
 * issues the renders; OnTrackSpanDone counts the tracks down, and the last one takes the entry out
 * and delivers. Cancelling takes the entry out as well, so whichever comes first under mMutex
 * decides whether a request is delivered or withdrawn. The tracks are fixed by the constructor and
 * read without the lock.
 */
#include "playback/render/SequenceRenderSession.h"

#include "engine/PerfTimer.h"
#include "libs/core/Trace.h"
#include "libs/core/WeakBind.h"
#include "model/base/ClipRenderOptions.h"
#include "model/sequence/NXSequence.h"
#include "model/sequence/NXTrack.h"
#include "playback/render/FrameFillTask.h"

#include <algorithm>

namespace NuvexaIF {

SequenceRenderSession::SequenceRenderSession(Kind inKind, std::shared_ptr<NXSequence> inSequence,
                                             const ClipRenderOptions& inOptions, uint64_t inBufferUnit)
    : mSequence(std::move(inSequence)),
      mSampleRate(std::max<int64_t>(1, tovikmediatypes::FrameRate{mSequence->GetAudioSampleRate()}.WholePerSecond())),
      mPerformanceTimers(ArePerformanceTimersEnabled())
{
    const bool isAudio = inKind == Kind::kAudio;
    for (const auto& track : mSequence->GetTracks()) {
        std::vector<ClipMixer> mixers;
        for (const auto& [time, entry] : track->GetEntries()) {
            if (isAudio ? entry->IsAudible() : entry->IsVisible())
                mixers.emplace_back(entry, inOptions.NewRenderer(entry, *this, inBufferUnit), mSampleRate);
        }
        // A track without usable entries is added too, so that an index here is the same as the
        // track's index in the sequence.
        mTracks.emplace_back(track->GetName(), std::move(mixers), isAudio ? inOptions.GetChannelCount() : 0);
    }
}

SequenceRenderSession::~SequenceRenderSession()
{
    for (const auto& [id, open] : mRequests)
        std::ranges::for_each(open->tasks, &FrameFillTask::Cancel);
    mSequence->GetMediaCache()->RemoveCacheWindow(this);
}

void SequenceRenderSession::MoveCacheWindow(const RenderSpanRequest& inRequest)
{
    const auto seconds = [&](int64_t inSamples) {
        return static_cast<double>(inSamples) / static_cast<double>(mSampleRate);
    };
    // Twice the span, so that rounding cannot leave out a clip that begins with its last sample.
    mSequence->GetMediaCache()->SetCacheWindow(seconds(inRequest.mStartSample), this,
                                               2 * seconds(inRequest.mEndSample - inRequest.mStartSample));
}

std::span<const TrackRenderSession> SequenceRenderSession::GetTracks(const RenderSpanRequest& inRequest) const
{
    if (inRequest.mTrackIndex == RenderSpanRequest::kAllTracks)
        return mTracks;
    // An index outside the tracks throws here, as at() checks it; kAllTracks has been handled
    // above.
    return {&mTracks.at(inRequest.mTrackIndex), 1};
}

bool SequenceRenderSession::PrepareSpan(const RenderSpanRequest& inRequest)
{
    MoveCacheWindow(inRequest);
    // A player redraws when a look arrives, but an exported frame is final.
    if (inRequest.mForExport && mSequence->GetMediaCache()->IsLoadingLooks())
        return false;
    return std::ranges::none_of(GetTracks(inRequest), [&](const TrackRenderSession& inTrack) {
        return inTrack.IsLoading({inRequest.mStartSample, inRequest.mEndSample});
    });
}

void SequenceRenderSession::RequestSpanData(const RenderSpanRequest& inRequest)
{
    MoveCacheWindow(inRequest);
    PerfTimer timer;
    if (mPerformanceTimers && inRequest.mTrackIndex == RenderSpanRequest::kAllTracks)
        timer.Start();

    const auto open = std::make_shared<OpenRequest>(OpenRequest{inRequest});
    for (const TrackRenderSession& track : GetTracks(inRequest)) {
        if (auto task = track.FillSpan(inRequest))
            open->tasks.push_back(std::move(task));
    }
    // Set before any render is issued, since a renderer may answer inside IssueClipRenders and the
    // count must already be whole.
    open->pendingTracks = open->tasks.size();

    if (open->tasks.empty()) {
        Deliver(*open);
    } else {
        // Keeps a displaced request with the same id alive until the mutex is free, so that its
        // tasks are not destroyed under the lock.
        std::shared_ptr<OpenRequest> replaced;
        {
            const std::lock_guard lock(mMutex);
            replaced = std::exchange(mRequests[inRequest.mRequestId], open);
        }
        for (const auto& task : open->tasks)
            task->IssueClipRenders(
                tovikcore::WeakBind(&SequenceRenderSession::OnTrackSpanDone, weak_from_this(), std::weak_ptr(open)));
    }

    if (timer.IsRunning()) {
        timer.Stop();
        TOVIK_TRACE("NXVideo", 5,
                    "SequenceRenderSession::RequestSpanData perfTimer: ", timer.GetElapsedSeconds() * 1000, "ms");
    }
}

void SequenceRenderSession::OnTrackSpanDone(const std::weak_ptr<OpenRequest>& inRequest)
{
    const auto open = inRequest.lock();
    if (!open)
        return;
    {
        const std::lock_guard lock(mMutex);
        const auto registered = mRequests.find(open->request.mRequestId);
        // A request that was withdrawn or replaced no longer matches and is not counted. With
        // three tracks the count goes 2, 1, 0, and only the thread that reaches 0 goes on.
        if (registered == mRequests.end() || registered->second != open || --open->pendingTracks > 0)
            return;
        mRequests.erase(registered);
    }
    Deliver(*open);
}

// All at once, by the thread that finished the last track, so that no result can overtake another.
void SequenceRenderSession::Deliver(const OpenRequest& inRequest)
{
    const auto& [request, tasks, pendingTracks] = inRequest;
    if (!request.mCompletion)
        return;

    const bool hasFailed = request.mForExport && std::ranges::any_of(tasks, &FrameFillTask::HasFailed);
    if (hasFailed || tasks.empty()) {
        RenderSpanRequest nothing = request;
        nothing.mFramesFound = false;
        return request.mCompletion(nothing, hasFailed ? kNXRenderFailed : kNXRenderDone);
    }
    // For three tasks the statuses are partial, partial, done, in track order, whichever track
    // finished first.
    for (const auto& task : tasks)
        request.mCompletion(task->GetResult(), task == tasks.back() ? kNXRenderDone : kNXRenderPartial);
}

void SequenceRenderSession::CancelRequest(const tovikcore::Guid& inRequestId)
{
    std::unique_lock lock(mMutex);
    // Once extracted, the request can no longer be delivered by OnTrackSpanDone. An id that is
    // unknown or already delivered gives an empty node, and nothing happens.
    const auto registered = mRequests.extract(inRequestId);
    lock.unlock();
    if (registered)
        Withdraw(*registered.mapped());
}

void SequenceRenderSession::CancelTrackRenders()
{
    std::unique_lock lock(mMutex);
    const auto registered = std::exchange(mRequests, {});
    lock.unlock();
    for (const auto& [id, open] : registered)
        Withdraw(*open);
}

void SequenceRenderSession::Withdraw(const OpenRequest& inRequest)
{
    const auto& [request, tasks, pendingTracks] = inRequest;
    // The tasks stop first, so that no sample is written after the requester has been told.
    std::ranges::for_each(tasks, &FrameFillTask::Cancel);
    if (request.mCompletion && request.mTrackIndex == RenderSpanRequest::kAllTracks)
        request.mCompletion(request, kNXRenderCancelled);
}

void SequenceRenderSession::RenderTrackAudio(int32_t inTrack, int64_t inStart, int64_t inCount, float** ioDestination,
                                             float** inSource) const
{
    // The index is not checked and must name one track; kAllTracks has no meaning here.
    mTracks[inTrack].MixAudio({inStart, inStart + inCount}, ioDestination, inSource);
}

} // namespace NuvexaIF
