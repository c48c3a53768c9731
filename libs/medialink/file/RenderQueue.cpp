/*
 * Add lists a job and posts Run to one work queue; Run renders, takes the job off the list and
 * posts its answer to the other. Cancel only sets a flag on jobs still listed, under the mutex
 * that guards the list.
 */
#include "libs/medialink/file/RenderQueue.h"

#include "libs/core/Trace.h"
#include "libs/medialink/LinkError.h"

#include <utility>

namespace vantrel {

using namespace processcoordination;

RenderJob::RenderJob(const tovikcore::Guid& inID, RenderCompletion inCompletion)
    : mID(inID), mCompletion(std::move(inCompletion))
{}

std::shared_ptr<BinaryReference> RenderJob::AllocateBlock(uint64_t inSize)
{
    std::shared_ptr<BinaryReference> block;
    // The shared block also stays in the job, because Run later passes it to
    // PutCompletedBinaryData.
    if (!IsForPeer())
        block = GetPrivateBinaryData(inSize);
    else if (GetWritableBinaryData(inSize, mSharedBlock) == kResultSuccess)
        block = mSharedBlock;
    if (!block)
        throw std::bad_alloc();
    return block;
}

void RenderQueue::Add(const tovikcore::Guid& inID, RenderCompletion inCompletion, Render inRender)
{
    const auto job = std::make_shared<RenderJob>(inID, std::move(inCompletion));
    {
        const std::lock_guard lock(mMutex);
        // Listed before it is posted, so that Cancel reaches a waiting job and Run finds it to
        // remove.
        mUnfinished.push_back(job);
    }
    // The task captures a bare this, so the render it carries must keep the queue's owner alive.
    mRenders->Post([this, job, render = std::move(inRender)] { Run(job, render); });
}

void RenderQueue::Cancel(const tovikcore::Guid& inID)
{
    const std::lock_guard lock(mMutex);
    for (const auto& job : mUnfinished) {
        // The search goes on after a match, as the same ID may be listed twice.
        if (job->mID == inID)
            job->mCancelled = true;
    }
}

void RenderQueue::Run(const std::shared_ptr<RenderJob>& inJob, const Render& inRender)
{
    std::shared_ptr<BinaryReference> block;
    int result = kResultFailed;
    try {
        if (!inJob->mCancelled)
            block = inRender(*inJob);
        // A block returned despite a late cancel still counts as success.
        result = block ? kResultSuccess : kResultCancelled;
    } catch (const std::exception& error) {
        TOVIK_TRACE("MediaLink", 5, "Render ", inJob->mID, " failed: ", error.what());
        // Other exceptions, such as bad_alloc from AllocateBlock, leave kResultFailed.
        if (dynamic_cast<const DataMissingError*>(&error))
            result = kResultDataMissing;
    }
    {
        const std::lock_guard lock(mMutex);
        mUnfinished.remove(inJob);
    }

    // The answer takes all that the job holds, so that the block is back in its pool as soon as its receiver is done.
    mAnswers->Post([id = inJob->mID, completion = std::exchange(inJob->mCompletion, nullptr),
                    shared = std::move(inJob->mSharedBlock), block = std::move(block), result]() mutable {
        if (block)
            PutCompletedBinaryData(id, std::exchange(shared, nullptr), false);
        else
            PutBinaryDataGenerationError(id, result);
        completion(id, std::move(block), result);
    });
}

} // namespace vantrel
