/*
 * Keeps the media of placed clips open around the positions of its users and closes it once no
 * window is near. MoveWindow walks the entries under mMutex and starts or purges loads; a load
 * that ends comes back through the completion that StartLoad registered, into FinishLoad. Messages
 * to listeners are queued in mNotices and other outside calls in a local Deferred list, and
 * RunAfterUnlocking carries out both once the mutex is free. mPendingLoads counts clips and looks
 * in flight, and decides when the owner is told that the first window is ready.
 */
#include "model/sequence/NXClipMediaCache.h"

#include "engine/PerfTimer.h"
#include "libs/core/Executor.h"
#include "libs/core/Trace.h"
#include "libs/core/WeakBind.h"
#include "model/base/SequenceThread.h"
#include "model/clip/NXStillFrame.h"
#include "model/layer/NXLayer.h"
#include "model/sequence/CacheWindow.h"
#include "model/sequence/ClipEntry.h"
#include "model/sequence/NXSequence.h"

#include <algorithm>
#include <utility>

namespace NuvexaIF {

namespace {

constexpr char kCategory[] = "NXMediaCache";

// Media is released only this far outside the window, so that scrubbing at its edge does not reopen files.
constexpr double kPurgeMarginSeconds = 2;

std::string DescribeKeys(const ClipEntry& inEntry)
{
    return tovikcore::Concat("<", inEntry.mVideoGuid, "> , <", inEntry.mAudioGuid, ">");
}

bool NamesMedia(const MediaReference& inSource)
{
    return !inSource.file.IsEmpty() || !inSource.mediaIds.mediaId.IsNil();
}

void RequestMedia(const std::shared_ptr<NXClip>& inClip, const MediaReference& inSource)
{
    // A media id takes precedence: the file is opened only when there is no id.
    if (inSource.mediaIds.mediaId.IsNil()) {
        TOVIK_TRACE(kCategory, 6, "NXClipMediaCache::SetCacheWindow OpenFile: ", inSource.file, ", clip: ", inClip);
        inClip->Open(inSource.file, true);
    } else {
        TOVIK_TRACE(kCategory, 6,
                    "NXClipMediaCache::SetCacheWindow RequestAsyncProvidedFrame: ", inSource.mediaIds.mediaId,
                    ", clip: ", inClip);
        inClip->PrepareMediaAsync(inSource.mediaIds);
    }
}

void ApplyLook(NXSequence& ioSequence, const std::shared_ptr<NXStillFrame>& inImage, const std::string& inLayerName)
{
    // The root layer's look goes to the sequence without a layer name; other looks are passed on
    // with theirs.
    if (inLayerName == kRootLayerName)
        ioSequence.OnLookLoaded(*inImage, LookImage::kHostPixels);
    else
        ioSequence.OnClipLookLoaded(*inImage, inLayerName, LookImage::kHostPixels);
}

} // namespace

NXClipMediaCache::NXClipMediaCache() : mPerformanceTimers(ArePerformanceTimersEnabled()) {}

NXClipMediaCache::~NXClipMediaCache()
{
    // The global map outlives this cache, so the completions of loads still in flight are taken
    // out of it here.
    for (const MediaEntry& entry : mEntries) {
        ForgetLoad(entry.media.id);
        ForgetLoad(entry.look.id);
    }
}

void NXClipMediaCache::AddMediaEntry(std::shared_ptr<ClipEntry> inClipEntry, MediaReference inMedia)
{
    const std::lock_guard lock(mMutex);
    MediaEntry& entry = mEntries.emplace_back(MediaEntry{std::move(inClipEntry), std::move(inMedia)});
    // Both keys lead to one entry, so the audio and the video renderer share a single open clip.
    // The map holds the entry's address, and so do load completions, so entries must not move in
    // memory.
    mEntriesByKey[entry.clipEntry->mVideoGuid] = &entry;
    mEntriesByKey[entry.clipEntry->mAudioGuid] = &entry;
}

void NXClipMediaCache::SetCacheWindowSpans(double inBefore, double inAfter)
{
    const std::lock_guard lock(mMutex);
    // The new spans take effect at the next move of a window; nothing is opened or purged here.
    mSecondsBefore = inBefore;
    mSecondsAfter = inAfter;
}

void NXClipMediaCache::SetInitialCacheWindow(double inSeconds, tovikmediatypes::Ticks inLoopEnd,
                                             std::weak_ptr<NXSequence> inOwner)
{
    {
        const std::lock_guard lock(mMutex);
        mLoopEnd = inLoopEnd;
        mOwner = std::move(inOwner);
        // Set before the window moves, since that move may already report. The block ends first
        // because MoveWindow locks the mutex itself.
        mOwnerAwaitsReport = true;
    }
    MoveWindow(inSeconds, nullptr);
}

int NXClipMediaCache::SetCacheWindow(double inSeconds, const void* inUser, double inLeastReach)
{
    std::unique_lock lock(mMutex);
    // A user that stays where it is costs no walk over the entries. The position is compared
    // exactly, and 0 means that no load was started.
    if (const auto own = mWindowPositions.find(inUser); own != mWindowPositions.end() && own->second == inSeconds)
        return 0;
    lock.unlock();
    return MoveWindow(inSeconds, inUser, inLeastReach);
}

void NXClipMediaCache::RemoveCacheWindow(const void* inUser)
{
    const std::lock_guard lock(mMutex);
    // Media that only this window kept open stays open until some window moves again.
    mWindowPositions.erase(inUser);
}

int NXClipMediaCache::MoveWindow(double inSeconds, const void* inUser, double inLeastReach)
{
    PerfTimer timer;
    if (mPerformanceTimers)
        timer.Start();

    int loadCount = 0;
    Deferred deferred;
    {
        const std::lock_guard lock(mMutex);
        // The null key stands for the initial window, which belongs to no user. The first move by
        // a real user drops it, so it no longer keeps media open; a move with a null user puts it
        // straight back.
        mWindowPositions.erase(nullptr);
        mWindowPositions[inUser] = inSeconds;
        // The least reach widens a side only where the span is shorter: spans of 1 s and 3 s with
        // a reach of 2 s give 2 s before and 3 s after.
        const TickRange window =
            MakeCacheWindow(inSeconds, std::max(mSecondsBefore, inLeastReach), std::max(mSecondsAfter, inLeastReach));
        // Opening looks at the moved window alone, but purging has to respect the windows of all
        // users. With a single window at 10 s and a span of 3 s after it, a clip further along
        // opens if it starts before 13 s and is released only if it starts at 15 s or later,
        // leaving the loop aside.
        const auto isNearAWindow = [this](const TickRange& inRange) {
            return std::ranges::any_of(mWindowPositions, [&](const auto& inWindow) {
                const TickRange wider = MakeCacheWindow(inWindow.second, mSecondsBefore + kPurgeMarginSeconds,
                                                        mSecondsAfter + kPurgeMarginSeconds);
                return RangesOverlap(wider, inRange, mLoopEnd);
            });
        };
        TOVIK_TRACE(kCategory, 6, "NXClipMediaCache::SetCacheWindow windowSpan start, end: ", window);

        for (MediaEntry& entry : mEntries) {
            const TickRange range{entry.clipEntry->GetSequenceStart(), entry.clipEntry->GetSequenceEnd()};
            TOVIK_TRACE(kCategory, 7, "NXClipMediaCache::SetCacheWindow (startTime,endTime,startWindow,endWindow)  ",
                        range, ",  ", window, "  ", entry.source.file);
            if (RangesOverlap(window, range, mLoopEnd))
                loadCount += OpenEntry(entry, deferred);
            else if (entry.media.clip && !isNearAWindow(range))
                PurgeEntry(entry);
        }
        // Covers a window that needs no loading at all, where no FinishLoad would come to make the
        // report.
        if (mPendingLoads == 0)
            ReportToOwner(kNXSuccess, deferred);
    }
    RunAfterUnlocking(deferred);

    if (mPerformanceTimers) {
        timer.Stop();
        TOVIK_TRACE(kCategory, 6, "NXClipMediaCache::SetCacheWindow  perfTimer: ", timer.GetElapsedSeconds() * 1000,
                    "ms");
    }
    return loadCount;
}

// The clips are asked later, because an open may end inside the call that starts it.
int NXClipMediaCache::OpenEntry(MediaEntry& ioEntry, Deferred& outDeferred)
{
    const MediaReference& source = ioEntry.source;
    int loadCount = 0;
    // A clip that is present is either loading or open. Failed and purged loads have left the
    // pointer null, so they are tried again when a window reaches the entry.
    if (!ioEntry.media.clip && NamesMedia(source)) {
        StartLoad(ioEntry, ioEntry.media);
        TOVIK_TRACE(kCategory, 6, "NXClipMediaCache::SetCacheWindow (ID)  OpenClip: (", ioEntry.media.id, ") ",
                    source.file, " , ", DescribeKeys(*ioEntry.clipEntry));
        // The step gets its own copies of the clip pointer and the reference, so it does not touch
        // the entry once the lock is gone.
        outDeferred.push_back(std::bind_front(RequestMedia, ioEntry.media.clip, source));
        ++loadCount;
    }
    if (!ioEntry.look.clip && !source.lookIds.mediaId.IsNil()) {
        StartLoad(ioEntry, ioEntry.look);
        ++mLoadingLooks;
        TOVIK_TRACE(kCategory, 6, "NXClipMediaCache::SetCacheWindow (ID) LoadGUID Look: (", ioEntry.look.id, ") ");
        outDeferred.push_back(std::bind_front(&NXClip::PrepareMediaAsync, ioEntry.look.clip, source.lookIds));
        ++loadCount;
    }
    return loadCount;
}

// Looks are small, and are never purged.
void NXClipMediaCache::PurgeEntry(MediaEntry& ioEntry)
{
    TOVIK_TRACE(kCategory, 6, "NXClipMediaCache::SetCacheWindow (ID)  Purge Cache Entry: (", ioEntry.media.id, ") ",
                ioEntry.source.file, " , ", DescribeKeys(*ioEntry.clipEntry));
    // A forgotten load never reaches the decrement in FinishLoad, so it is counted off here. If
    // its completion is already waiting for the mutex, FinishLoad finds the state changed and
    // returns.
    if (ioEntry.media.state == LoadState::kLoading) {
        ForgetLoad(ioEntry.media.id);
        --mPendingLoads;
    }
    // The notices copy the clip pointer, so they must be queued before CloseLoad moves it away.
    for (const Token token : ioEntry.listeners)
        QueueNotice(ioEntry, token, kNXMediaCacheClipReleased);
    ioEntry.clipEntry->SetClip(nullptr);
    CloseLoad(ioEntry.media, LoadState::kClosed);
}

void NXClipMediaCache::StartLoad(MediaEntry& ioEntry, Load& ioLoad)
{
    // The completion holds the cache weakly, so a load in flight does not keep it alive. The load
    // map's mutex is taken here inside mMutex; the reverse never happens, because completions run
    // after the map's mutex is released.
    auto [id, clip] =
        BeginLoad(tovikcore::WeakBind(&NXClipMediaCache::FinishLoad, weak_from_this(), std::ref(ioEntry)));
    ioLoad = {LoadState::kLoading, id, std::move(clip)};
    ++mPendingLoads;
}

// Closing a file takes time that a render thread does not have, so the sequence thread drops the clip.
void NXClipMediaCache::CloseLoad(Load& ioLoad, LoadState inState)
{
    // The move leaves the clip pointer null, which OpenEntry reads as not loaded. Going through
    // the notice queue keeps the order: release notices queued earlier are delivered before this
    // reference is given up.
    ioLoad.state = inState;
    mNotices.push_back(
        [clip = std::move(ioLoad.clip)]() mutable { PostToSequenceThread([last = std::move(clip)] {}); });
}

void NXClipMediaCache::FinishLoad(MediaEntry& ioEntry, LoadId inId, NXStatusEnum inStatus)
{
    Deferred deferred;
    {
        const std::lock_guard lock(mMutex);
        // The id tells which of the entry's two loads has ended. A load that was purged, or purged
        // and started anew under another id, fails the check below and must not change the count
        // or the state.
        const bool isLook = ioEntry.look.id == inId;
        Load& load = isLook ? ioEntry.look : ioEntry.media;
        if (load.id != inId || load.state != LoadState::kLoading)
            return;

        --mPendingLoads;
        if (inStatus == kNXSuccess)
            load.state = LoadState::kOpen;
        else
            CloseLoad(load, LoadState::kFailed);

        if (isLook)
            InvokeLookNotifiers(ioEntry, inStatus, deferred);
        else
            InvokeNotifiers(ioEntry, inStatus);

        // The first failure is reported at once, without waiting for the other loads, and a failed
        // look counts like a failed clip. Success has to wait until nothing is pending.
        if (inStatus != kNXSuccess)
            ReportToOwner(kNXFailure, deferred);
        else if (mPendingLoads == 0)
            ReportToOwner(kNXSuccess, deferred);
    }
    RunAfterUnlocking(deferred);
}

void NXClipMediaCache::InvokeNotifiers(MediaEntry& ioEntry, NXStatusEnum inStatus)
{
    TOVIK_TRACE(kCategory, 6, "NXClipMediaCache::InvokeNotifiers: (ID), mVideoGuid, mAudioGuid, inStatus: (",
                ioEntry.media.id, ") ", DescribeKeys(*ioEntry.clipEntry), ", ", inStatus);
    // After a failure CloseLoad has already emptied the pointer, so both the clip entry and the
    // listeners receive null.
    ioEntry.clipEntry->SetClip(ioEntry.media.clip);
    for (const Token token : ioEntry.listeners)
        QueueNotice(ioEntry, token, inStatus == kNXSuccess ? kNXMediaCacheClipReady : kNXMediaCacheClipFailed);
}

// A new look redraws the bound player, so it must not be left to a thread that happens to be delivering notices.
void NXClipMediaCache::InvokeLookNotifiers(const MediaEntry& inEntry, NXStatusEnum inStatus, Deferred& outDeferred)
{
    TOVIK_TRACE(kCategory, 6, "NXClipMediaCache::InvokeLookNotifiers ID, inStatus: ", inEntry.look.id, ", ", inStatus);
    // A failed look has no clip left, so there is no image to apply and only the count below
    // changes.
    if (const auto image = inEntry.look.clip ? inEntry.look.clip->GetStillFrame() : nullptr)
        outDeferred.push_back(tovikcore::WeakBind(ApplyLook, mOwner, image, inEntry.clipEntry->GetLayerName()));
    // Queued behind the look itself, so the count falls only after the sequence has been given the
    // image.
    outDeferred.push_back([this] { --mLoadingLooks; });
}

void NXClipMediaCache::QueueNotice(const MediaEntry& inEntry, Token inToken, NXMediaCacheNotificationType inType)
{
    mNotices.push_back([this, inToken, inType, clip = inEntry.media.clip, entry = inEntry.clipEntry, owner = mOwner] {
        // Looked up at delivery, not when queued, so a listener that has unregistered meanwhile
        // hears nothing. The shared pointer keeps the notification alive even if it unregisters
        // itself during the call.
        const auto registration = FindRegistration(inToken);
        if (!registration)
            return;
        registration->notification(clip, inType);

        // Only now has the video renderer chosen how the clip's frames are reduced.
        if (inType == kNXMediaCacheClipReady && registration->key == entry->mVideoGuid) {
            if (const auto sequence = owner.lock())
                sequence->OnClipMediaReady(entry->GetLayerName(), *clip);
        }
    });
}

void NXClipMediaCache::ReportToOwner(NXStatusEnum inStatus, Deferred& outDeferred)
{
    // Clearing the flag makes this a single report for each initial window; later calls do
    // nothing.
    if (std::exchange(mOwnerAwaitsReport, false))
        outDeferred.push_back(tovikcore::WeakBind(&NXSequence::VideoRenderSessionReady, mOwner, inStatus));
}

NXClipMediaCache::Token NXClipMediaCache::RegisterReadyNotification(Notification inNotification,
                                                                    const tovikcore::Guid& inKey)
{
    TOVIK_TRACE(kCategory, 6, "NXClipMediaCache::RegisterReadyNotification Guid: ", inKey);
    std::unique_lock lock(mMutex);
    const auto found = mEntriesByKey.find(inKey);
    // The token 0 tells the caller that no entry has this key.
    if (found == mEntriesByKey.end())
        return 0;

    MediaEntry& entry = *found->second;
    const Token token = ++mLastToken;
    mReadyNotifications[token] = std::make_shared<const Registration>(Registration{inKey, std::move(inNotification)});
    entry.listeners.push_back(token);
    // A listener that comes late is told the outcome it missed. An entry that names no media fails
    // at once, since no load will ever start for it; while a load is running, InvokeNotifiers
    // brings the news instead.
    if (entry.media.state == LoadState::kOpen)
        QueueNotice(entry, token, kNXMediaCacheClipReady);
    else if (entry.clipEntry->mKind != ClipEntryKind::kNoMedia && !NamesMedia(entry.source))
        QueueNotice(entry, token, kNXMediaCacheClipFailed);
    else if (entry.media.state == LoadState::kFailed)
        mWindowPositions.erase(nullptr);
    lock.unlock();

    // The notification may run in here, before the caller has received its token.
    RunAfterUnlocking({});
    return token;
}

// A notification may own a renderer whose destructor comes back here, so it is destroyed after the lock has gone.
void NXClipMediaCache::UnregisterReadyNotification(Token inToken)
{
    // FindRegistration locks the mutex itself, so it must come before the lock below. A
    // notification that is running on another thread is not waited for.
    const auto registration = FindRegistration(inToken);
    if (!registration)
        return;
    TOVIK_TRACE(kCategory, 6, "NXClipMediaCache::UnregisterReadyNotification: inGuid: <", registration->key, ">");
    const std::lock_guard lock(mMutex);
    mReadyNotifications.erase(inToken);
    std::erase(mEntriesByKey.at(registration->key)->listeners, inToken);
}

void NXClipMediaCache::UnregisterAllReadyNotifications()
{
    TOVIK_TRACE(kCategory, 6, "NXClipMediaCache::UnregisterAllReadyNotifications");
    // Declared before the lock, so the notifications are destroyed after it is released, as a
    // renderer's destructor may need it.
    decltype(mReadyNotifications) removed;
    const std::lock_guard lock(mMutex);
    removed.swap(mReadyNotifications);
    for (MediaEntry& entry : mEntries)
        entry.listeners.clear();
}

std::shared_ptr<const NXClipMediaCache::Registration> NXClipMediaCache::FindRegistration(Token inToken) const
{
    const std::lock_guard lock(mMutex);
    const auto found = mReadyNotifications.find(inToken);
    return found == mReadyNotifications.end() ? nullptr : found->second;
}

void NXClipMediaCache::RunAfterUnlocking(const Deferred& inDeferred)
{
    // A notice may drop the last reference to the sequence.
    const auto self = shared_from_this();

    std::unique_lock lock(mMutex);
    // One thread delivers at a time, so notices keep their order. A notice that calls back into
    // the cache, or another thread, finds the flag set and leaves its own notices to the running
    // loop.
    if (!std::exchange(mDelivering, true)) {
        while (!mNotices.empty()) {
            tovikcore::Task notice = std::move(mNotices.front());
            mNotices.pop_front();
            lock.unlock();
            // The task is moved into a temporary that dies before the mutex is locked again, so
            // whatever it captured is released without the lock.
            tovikcore::RunAndContainErrors(kCategory, std::exchange(notice, nullptr));
            lock.lock();
        }
        // Cleared under the same lock that found the queue empty, so a notice queued afterwards
        // finds no deliverer and is not left behind.
        mDelivering = false;
    }
    lock.unlock();

    // Unlike notices, these steps are run by the thread that collected them, even when another one
    // is delivering.
    for (const auto& step : inDeferred)
        tovikcore::RunAndContainErrors(kCategory, step);
}

} // namespace NuvexaIF
