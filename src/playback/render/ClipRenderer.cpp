/*
 * Tracks whether an entry's media is loading, ready or failed, and forwards renders to it. Follow
 * registers for the cache's notices, or sends OnCacheNotice a single one itself for a clip that is
 * not cached. Each notice starts a new numbered load, and SetState accepts an outcome only from
 * the latest. Render and CancelRender copy the media pointer under the mutex and use it after
 * unlocking.
 */
#include "playback/render/ClipRenderer.h"

#include "libs/core/ScopeExit.h"
#include "libs/core/WeakBind.h"
#include "model/sequence/ClipEntry.h"

namespace NuvexaIF {

using tovikcore::Guid;

ClipRenderer::~ClipRenderer()
{
    // Follow sets mCache only where it also registers, so null means there is nothing to undo.
    if (mCache)
        mCache->UnregisterReadyNotification(mRegistration);
}

void ClipRenderer::Follow(const ClipEntry& inEntry, const Guid& inKey, const std::shared_ptr<NXClipMediaCache>& inCache)
{
    // Load 0 matches the initial mLoad, as no notice has come yet, so SetState accepts it.
    if (inEntry.mKind == ClipEntryKind::kNoMedia)
        return SetState(0, State::kReady, nullptr);

    if (inEntry.mCacheMedia) {
        mCache = inCache;
        // The weak binding keeps the registration from holding the renderer alive; otherwise the
        // destructor that ends it might not run.
        mRegistration = mCache->RegisterReadyNotification(
            tovikcore::WeakBind(&ClipRenderer::OnCacheNotice, weak_from_this()), inKey);
        return;
    }

    // The host has opened this one itself.
    const auto clip = inEntry.GetClip();
    if (clip && clip->GetKind() == NXBaseSequence::Kind::kClip && clip->IsValid())
        OnCacheNotice(clip->SharedAs<NXClip>(), kNXMediaCacheClipReady);
    else
        OnCacheNotice(nullptr, kNXMediaCacheClipFailed);
}

void ClipRenderer::OnCacheNotice(const std::shared_ptr<NXClip>& inClip, NXMediaCacheNotificationType inType)
{
    std::unique_lock lock(mMutex);
    const uint64_t load = ++mLoad;
    lock.unlock();

    // Any notice also drops the previous media. If a second one arrives while load 1 is waiting
    // for its renderer, mLoad becomes 2 and the late answer for 1 is ignored.
    SetState(load, inType == kNXMediaCacheClipFailed ? State::kFailed : State::kLoading, nullptr);
    if (inType != kNXMediaCacheClipReady)
        return;
    // Should ClipLoaded throw, the load ends as failed instead of staying in kLoading. A normal
    // return dismisses this, since the answer may still be on its way.
    tovikcore::ScopeExit fail([&] { SetState(load, State::kFailed, nullptr); });
    ClipLoaded(*inClip, tovikcore::WeakBind(&ClipRenderer::SetState, weak_from_this(), load));
    fail.Dismiss();
}

void ClipRenderer::SetState(uint64_t inLoad, State inState, std::shared_ptr<const Media> inMedia)
{
    const std::lock_guard lock(mMutex);
    if (inLoad != mLoad)
        return;
    mState = inState;
    // The swap leaves the old media in the parameter, which outlives the lock, so its destructor
    // does not run under the mutex.
    mMedia.swap(inMedia);
}

bool ClipRenderer::IsLoading() const
{
    const std::lock_guard lock(mMutex);
    return mState == State::kLoading;
}

void ClipRenderer::Render(const Guid& inRender, const tovikmediatypes::RatioTime& inTime, bool inForExport,
                          const Completion& inDone) const
{
    std::unique_lock lock(mMutex);
    const State state = mState;
    // The copy keeps the media alive through the call even if a notice replaces it meanwhile. The
    // lock is released first because inDone may run inside the call and come back to this object.
    const auto media = mMedia;
    lock.unlock();

    // Without media, a clip that is still loading answers as failed, just like one that could not
    // open; only kReady gives an empty success.
    if (media)
        media->Render(inRender, inTime, inForExport, inDone);
    else
        inDone({.failed = state != State::kReady});
}

void ClipRenderer::CancelRender(const Guid& inRender) const
{
    std::unique_lock lock(mMutex);
    const auto media = mMedia;
    lock.unlock();
    if (media)
        media->CancelRender(inRender);
}

vantrel::RenderCompletion ClipRenderer::MakeRenderCompletion(const Completion& inDone,
                                                             const std::function<void()>& inOnDataMissing)
{
    return [inDone, inOnDataMissing](const Guid& inRender,
                                     std::shared_ptr<processcoordination::BinaryReference> inBlock, int inResult) {
        if (inResult == processcoordination::kResultDataMissing && inOnDataMissing)
            inOnDataMissing();
        // Failure is judged by the missing block, not by inResult. The braces evaluate from left
        // to right, so the block is tested before it is moved.
        inDone({!inBlock, std::move(inBlock), inRender});
    };
}

} // namespace NuvexaIF
