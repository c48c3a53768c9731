#pragma once

#include "libs/core/File.h"
#include "libs/core/Guid.h"
#include "libs/mediatypes/Time.h"
#include "model/clip/NXClip.h"
#include "model/sequence/LoadStatusMap.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace NuvexaIF {

class ClipEntry;
class NXSequence;

enum NXMediaCacheNotificationType {
    kNXMediaCacheClipReady = 1,
    // The receiver drops what it made from the clip.
    kNXMediaCacheClipReleased = 2,
    // There is no clip. The next window that covers the entry tries again.
    kNXMediaCacheClipFailed = 3,
};

// Where an entry's media and look come from. An identifier that is not nil is asked of the host.
struct MediaReference {
    tovikcore::File file;
    PrepareMediaAsyncInfo mediaIds;
    PrepareMediaAsyncInfo lookIds;
};

// Opens a sequence's media near the play position ahead of time, and releases what falls far behind.
// Any thread may call it. Notifications are made with no lock held, one at a time and in the order of the events,
// so they may call the cache; they must not wait for one another.
class NXClipMediaCache : public std::enable_shared_from_this<NXClipMediaCache> {
public:
    using Notification = std::function<void(const std::shared_ptr<NXClip>&, NXMediaCacheNotificationType)>;
    // Names one registration. 0 names none.
    using Token = std::uint64_t;

    NXClipMediaCache();
    ~NXClipMediaCache();

    // The entry stays for as long as the cache does.
    void AddMediaEntry(std::shared_ptr<ClipEntry> inClipEntry, MediaReference inMedia);

    // How far the window reaches to either side of the position, in seconds.
    void SetCacheWindowSpans(double inBefore, double inAfter);

    // Windows wrap around at the loop end. The owner is given the looks, and hears once that this window's loads
    // have all succeeded or that one has failed.
    void SetInitialCacheWindow(double inSeconds, tovikmediatypes::Ticks inLoopEnd, std::weak_ptr<NXSequence> inOwner);

    // Called for every span, so it never waits for a file to open or close. Answers how many loads it started.
    // Each user has a window of its own, so that a player and an export do not release each other's media. The first
    // one takes over from the initial window, which is that of no user.
    // It reaches at least inLeastReach to either side, however small the spans are.
    int SetCacheWindow(double inSeconds, const void* inUser = nullptr, double inLeastReach = 0);
    // Its media is released when another window next moves.
    void RemoveCacheWindow(const void* inUser);

    // Whether a look has been asked of the host, and has neither been applied nor failed.
    bool IsLoadingLooks() const { return mLoadingLooks > 0; }

    // The key is a clip entry's mVideoGuid or mAudioGuid, and may have any number of registrations. Media that is
    // already open is reported at once; media that has failed is tried again by the next window, wherever that lies.
    [[nodiscard]] Token RegisterReadyNotification(Notification inNotification, const tovikcore::Guid& inKey);
    // A notification that is under way on another thread still runs to its end.
    void UnregisterReadyNotification(Token inToken);
    void UnregisterAllReadyNotifications();

private:
    enum class LoadState { kClosed, kLoading, kOpen, kFailed };

    // The clip of a media item or of a look.
    struct Load {
        LoadState state = LoadState::kClosed;
        LoadId id = -1;
        std::shared_ptr<NXClip> clip;
    };

    struct Registration {
        tovikcore::Guid key;
        Notification notification;
    };

    struct MediaEntry {
        std::shared_ptr<ClipEntry> clipEntry;
        MediaReference source;
        Load media;
        Load look;
        std::vector<Token> listeners;
    };

    // What has been decided under the lock, for the same thread to do after it.
    using Deferred = std::vector<std::function<void()>>;

    // These are called with mMutex held.
    int OpenEntry(MediaEntry& ioEntry, Deferred& outDeferred);
    void PurgeEntry(MediaEntry& ioEntry);
    void StartLoad(MediaEntry& ioEntry, Load& ioLoad);
    void CloseLoad(Load& ioLoad, LoadState inState);
    void InvokeNotifiers(MediaEntry& ioEntry, NXStatusEnum inStatus);
    void InvokeLookNotifiers(const MediaEntry& inEntry, NXStatusEnum inStatus, Deferred& outDeferred);
    void QueueNotice(const MediaEntry& inEntry, Token inToken, NXMediaCacheNotificationType inType);
    void ReportToOwner(NXStatusEnum inStatus, Deferred& outDeferred);

    // And these without it.
    int MoveWindow(double inSeconds, const void* inUser, double inLeastReach = 0);
    void FinishLoad(MediaEntry& ioEntry, LoadId inId, NXStatusEnum inStatus);
    std::shared_ptr<const Registration> FindRegistration(Token inToken) const;
    void RunAfterUnlocking(const Deferred& inDeferred);

    const bool mPerformanceTimers;
    std::atomic<int> mLoadingLooks = 0;

    // Guards the rest. The table of loads in flight has a lock of its own, which is taken inside this one.
    mutable std::mutex mMutex;
    // A deque, so that an entry's address never changes.
    std::deque<MediaEntry> mEntries;
    std::map<tovikcore::Guid, MediaEntry*> mEntriesByKey;
    std::map<Token, std::shared_ptr<const Registration>> mReadyNotifications;
    Token mLastToken = 0;

    std::map<const void*, double> mWindowPositions;
    double mSecondsBefore = 10;
    double mSecondsAfter = 10;
    tovikmediatypes::Ticks mLoopEnd = std::numeric_limits<tovikmediatypes::Ticks>::max();

    std::weak_ptr<NXSequence> mOwner;
    bool mOwnerAwaitsReport = false;
    std::size_t mPendingLoads = 0;

    // Delivered in order, by whichever thread finds that no other is doing so.
    std::deque<std::function<void()>> mNotices;
    bool mDelivering = false;
};

} // namespace NuvexaIF
