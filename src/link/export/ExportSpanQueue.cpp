/*
 * Starts an export's spans one after another: the front span is tried until the session can
 * prepare it, then its data is requested and the next one has its turn. Submit wraps the
 * completion so that results, cancellations and failures are all posted to the render thread. The
 * deque has no lock, because the queue is used on that thread alone.
 */
#include "link/export/ExportSpanQueue.h"

#include "libs/core/Trace.h"
#include "libs/core/WeakBind.h"
#include "link/export/RenderThread.h"
#include "playback/render/SequenceRenderSession.h"

namespace NuvexaIF {
namespace {

constexpr std::chrono::seconds kLongestWait(30);
constexpr std::chrono::milliseconds kRetryDelay(2);

} // namespace

void ExportSpanQueue::Submit(RenderSpanRequest inRequest, IsWanted inIsWanted)
{
    inRequest.mRequestId = tovikcore::Guid::CreateUnique();
    inRequest.mForExport = true;
    inRequest.mCompletion = [done = std::move(inRequest.mCompletion)](RenderSpanRequest inResult,
                                                                      NXRenderStatus inStatus) {
        PostToRenderThread(std::bind_front(done, std::move(inResult), inStatus));
    };
    mWaiting.push_back({std::move(inRequest), std::move(inIsWanted), {}});
    // Only a span that finds the queue empty needs a start; an older one at the front has its
    // retry posted already.
    if (mWaiting.size() == 1)
        Advance();
}

void ExportSpanQueue::Advance()
{
    while (!mWaiting.empty() && TryStart(mWaiting.front()))
        mWaiting.pop_front();
    if (const auto renderThread = NuvexaIF::GetRenderExecutor(); renderThread && !mWaiting.empty())
        renderThread->PostAfter(kRetryDelay, tovikcore::WeakBind(&ExportSpanQueue::Advance, weak_from_this()));
}

bool ExportSpanQueue::TryStart(Span& ioSpan) const
{
    const RenderSpanRequest& request = ioSpan.request;
    // The clock starts at the first try at the front, so time spent behind other spans does not
    // count.
    if (!ioSpan.deadline)
        ioSpan.deadline = Clock::now() + kLongestWait;

    if (!ioSpan.isWanted()) {
        request.mCompletion(request, kNXRenderCancelled);
        return true;
    }
    try {
        if (mSession->PrepareSpan(request)) {
            mSession->RequestSpanData(request);
            return true;
        }
        // Checked after PrepareSpan, so a span that becomes ready late is still started.
        if (Clock::now() < *ioSpan.deadline)
            return false;
    } catch (const std::exception& error) {
        TOVIK_TRACE("VTIFRenderSession", 1, "ExportSpanQueue::TryStart failed: ", error.what());
    }
    request.mCompletion(request, kNXRenderFailed);
    return true;
}

} // namespace NuvexaIF
