/*
 * Shares renderers between requests with equal options and keeps the four most recently used sets.
 * GetOrCreate finds or adds an entry, hands it the user, and for a new entry asks the source for
 * the renderer. The entry queues its users until the answer comes and then runs them in order. The
 * cache's mutex may be held while an entry's is taken, so an entry must not call into the cache
 * under its own lock.
 */
#include "model/clip/VideoRendererCache.h"

#include "libs/medialink/LinkError.h"
#include "libs/medialink/Source.h"
#include "libs/medialink/VideoRenderer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace NuvexaIF {

// One renderer, and those who wait for it.
class VideoRendererCache::Entry {
public:
    explicit Entry(const vantrel::VideoRenderOptions& inOptions) : mOptions(inOptions) {}

    // An entry whose renderer never came serves nobody, so the next request tries again.
    bool Serves(const vantrel::VideoRenderOptions& inOptions) const
    {
        const std::lock_guard lock(mMutex);
        return mOptions == inOptions && (mRenderer || !mAnswered);
    }

    // The user runs without the lock, so it may come back to this entry.
    void Use(RendererUser inUser)
    {
        std::unique_lock lock(mMutex);
        if (!mAnswered) {
            mWaiting.push_back(std::move(inUser));
            return;
        }
        lock.unlock();
        inUser(mRenderer.get());
    }

    void OnRendererCreated(std::shared_ptr<vantrel::VideoRenderer> inRenderer)
    {
        std::unique_lock lock(mMutex);
        mRenderer = std::move(inRenderer);
        // Users that come meanwhile queue up behind these.
        while (!mWaiting.empty()) {
            // Each round takes the whole queue and runs it unlocked. mAnswered stays false until a
            // round leaves the queue empty, so a late user cannot overtake an earlier one.
            std::vector<RendererUser> users = std::exchange(mWaiting, {});
            lock.unlock();
            for (const RendererUser& user : users)
                user(mRenderer.get());
            // Destroys the users and whatever they captured before the lock is taken again.
            users.clear();
            lock.lock();
        }
        mAnswered = true;
    }

    std::shared_ptr<vantrel::VideoRenderer> GetRenderer() const
    {
        const std::lock_guard lock(mMutex);
        return mRenderer;
    }

private:
    const vantrel::VideoRenderOptions mOptions;
    mutable std::mutex mMutex;
    std::shared_ptr<vantrel::VideoRenderer> mRenderer;
    std::vector<RendererUser> mWaiting;
    bool mAnswered = false;
};

void VideoRendererCache::GetOrCreate(vantrel::Source& inSource, const vantrel::VideoRenderOptions& inOptions,
                                     RendererUser inUser)
{
    constexpr std::size_t kCapacity = 4;

    // Holds the evicted entry until after the unlock, so it is not destroyed under the mutex.
    std::list<std::shared_ptr<Entry>> evicted;
    std::unique_lock lock(mMutex);
    const auto found = std::ranges::find_if(mEntries, [&](const auto& inEntry) { return inEntry->Serves(inOptions); });
    const bool isNew = found == mEntries.end();
    if (isNew)
        mEntries.push_front(std::make_shared<Entry>(inOptions));
    else
        mEntries.splice(mEntries.begin(), mEntries, found);
    // A call adds at most one entry, so removing one from the back restores the limit.
    if (mEntries.size() > kCapacity)
        evicted.splice(evicted.end(), mEntries, std::prev(mEntries.end()));
    const std::shared_ptr<Entry> entry = mEntries.front();
    lock.unlock();

    // Queued before the source is asked, which puts the first user ahead of later ones even if the
    // answer comes at once.
    entry->Use(std::move(inUser));
    if (!isNew)
        return;
    try {
        // The callback shares ownership of the entry, so its users are still served if the entry
        // is evicted meanwhile.
        inSource.GetVideoRenderer(
            [entry](vantrel::ConnectionStatus, std::shared_ptr<vantrel::VideoRenderer> inRenderer) {
                entry->OnRendererCreated(std::move(inRenderer));
            },
            inOptions);
    } catch (const vantrel::LinkError&) {
        // The waiting users get null, and the entry stops serving requests.
        entry->OnRendererCreated(nullptr);
    }
}

void VideoRendererCache::CancelVideoRender(const tovikcore::Guid& inRequestId)
{
    std::unique_lock lock(mMutex);
    // The copy keeps the entries alive while renderers are cancelled without the cache's mutex.
    const auto entries = mEntries;
    lock.unlock();
    for (const std::shared_ptr<Entry>& entry : entries) {
        if (const auto renderer = entry->GetRenderer())
            renderer->CancelVideoRender(inRequestId);
    }
}

} // namespace NuvexaIF
