#pragma once

#include "libs/medialink/RenderCompletion.h"
#include "libs/medialink/threads/WorkQueue.h"

#include <atomic>
#include <list>

namespace vantrel {

// One request to a renderer, as its rendering sees it.
class RenderJob {
public:
    RenderJob(const tovikcore::Guid& inID, RenderCompletion inCompletion);

    // Set from any thread when the result is no longer wanted.
    const std::atomic<bool>& GetCancelFlag() const { return mCancelled; }

    // The block to render into: shared memory when a peer waits for it. Raises std::bad_alloc.
    std::shared_ptr<processcoordination::BinaryReference> AllocateBlock(uint64_t inSize);
    bool IsForPeer() const { return processcoordination::IsBinaryDataExpected(mID); }

private:
    friend class RenderQueue;

    const tovikcore::Guid mID;
    RenderCompletion mCompletion;
    std::atomic<bool> mCancelled{false};
    std::shared_ptr<processcoordination::WritableBinaryReference> mSharedBlock;
};

// Renders a renderer's requests one after another and answers each exactly once. The answers go out on another
// thread, so the next request is decoded while the caller deals with the last.
class RenderQueue {
public:
    // Answers the filled block, or null when it was cancelled. Whatever it throws fails the request. It must hold the
    // queue's owner.
    using Render = std::function<std::shared_ptr<processcoordination::BinaryReference>(RenderJob&)>;

    void Add(const tovikcore::Guid& inID, RenderCompletion inCompletion, Render inRender);
    void Cancel(const tovikcore::Guid& inID);

    // Runs a task in turn with the renders.
    void Post(Task inTask) { mRenders->Post(std::move(inTask)); }

private:
    void Run(const std::shared_ptr<RenderJob>& inJob, const Render& inRender);

    const std::shared_ptr<WorkQueue> mRenders = std::make_shared<WorkQueue>();
    const std::shared_ptr<WorkQueue> mAnswers = std::make_shared<WorkQueue>();
    std::mutex mMutex;
    std::list<std::shared_ptr<RenderJob>> mUnfinished;
};

} // namespace vantrel
