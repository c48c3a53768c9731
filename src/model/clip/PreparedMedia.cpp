/*
 * Tracks clips whose pixels the host has been asked for, and copies delivered pixels into frames
 * of our own. A request registers the clip first and notifies the host second, and a refused
 * request is taken back at once. The registry's two maps share the clip's address as their key.
 */
#include "model/clip/PreparedMedia.h"

#include "engine/Conversions.h"
#include "libs/core/Immortal.h"
#include "model/base/NXCallbackManager.h"
#include "model/clip/NXClip.h"
#include "model/clip/NXStillFrame.h"

#include <algorithm>
#include <utility>

namespace NuvexaIF {

NXPreparedMediaRegistry& NXPreparedMediaRegistry::Instance()
{
    static tovikcore::Immortal<NXPreparedMediaRegistry> sInstance;
    return *sInstance;
}

void NXPreparedMediaRegistry::AddPendingClip(std::shared_ptr<NXClip> inClip)
{
    const std::lock_guard lock(mMutex);
    {
        const std::lock_guard pendingLock(mPendingMutex);
        // A clip that is already pending keeps its entry; the stopwatch below is replaced instead.
        mPending.try_emplace(inClip.get(), inClip);
    }
    PerfTimer stopwatch;
    stopwatch.Start();
    mStopwatches.insert_or_assign(inClip.get(), stopwatch);
}

void NXPreparedMediaRegistry::RemovePendingClip(const NXClip& inClip)
{
    std::unique_lock lock(mMutex);
    std::unique_lock pendingLock(mPendingMutex);
    // The extracted node carries the reference out of the map, so the clip's destructor cannot run
    // under a lock.
    const auto removed = mPending.extract(&inClip);
    pendingLock.unlock();
    mStopwatches.erase(&inClip);
    // Locals die in reverse order, so without this explicit unlock the node would go while mMutex
    // is still held.
    lock.unlock();
}

void NXPreparedMediaRegistry::Clear()
{
    std::unique_lock lock(mMutex);
    std::unique_lock pendingLock(mPendingMutex);
    const auto removed = std::exchange(mPending, {});
    pendingLock.unlock();
    mStopwatches.clear();
    lock.unlock();
}

void RequestPreparedMedia(const PrepareMediaAsyncInfo& inInfo, const std::shared_ptr<NXClip>& inClip)
{
    _NXResult request{};
    request.status = kNXPrepareMedia;
    request.object = inClip->GetHandle();
    request.identifier = ConvertToNXGUID(inInfo.mediaId);

    // Registered before the host hears of it, so an answer that comes during the call finds the
    // clip.
    NXPreparedMediaRegistry::Instance().AddPendingClip(inClip);
    // A host that was never asked will never answer.
    if (!NXCallbackManager::Instance().NotifyPendingOperation(inInfo.ownerId, request))
        NXPreparedMediaRegistry::Instance().RemovePendingClip(*inClip);
}

std::shared_ptr<NXStillFrame> CopyPreparedMedia(const NXFrameDescription& inDescription, const std::uint8_t* inPixels)
{
    auto frame = inDescription.rowBytes > 0 ? NXStillFrame::Create(inDescription) : nullptr;
    if (!frame)
        return nullptr;

    const tovikmediatypes::VideoFrameHeader& header = frame->GetHeader();
    // Data that is not packed is copied as a single run of bytes.
    const std::size_t rows = header.pixelFormat.properties.IsPacked() ? header.height : 1;
    const bool keepOrder = static_cast<std::uint8_t>(inDescription.bottomUp) != 0;
    for (std::size_t row = 0; row < rows; ++row) {
        // The smaller row size bounds both the read and the write. Rows that are not bottom-up are
        // flipped: of three, row 0 goes to row 2.
        std::copy_n(inPixels + row * inDescription.rowBytes, std::min(inDescription.rowBytes, header.rowBytes),
                    frame->GetRow(keepOrder ? row : rows - 1 - row));
    }
    return frame;
}

} // namespace NuvexaIF
