/*
 * Holds what clips and sequences have in common: the handle that the host knows them by, the open
 * operation, the bound player and the colour look. The constructor enters the object in a map of
 * live objects and the destructor takes it out, so a handle can be looked up without being read.
 * One mutex guards the player, the look and its interpolator, and it is released before the player
 * is called. Work for the sequence thread carries a weak reference and lapses when the object has
 * gone.
 */
#include "model/base/NXBaseSequence.h"

#include "engine/CallbackGate.h"
#include "engine/Handles.h"
#include "engine/NXInterpolator.h"
#include "libs/core/Immortal.h"
#include "libs/core/SharedMap.h"
#include "libs/core/Trace.h"
#include "model/base/BoundPlayer.h"
#include "model/base/NXCallbackManager.h"
#include "model/base/Operations.h"
#include "model/base/SequenceThread.h"

#include <boost/rational.hpp>

namespace NuvexaIF {

namespace {

// Every clip and sequence while it lives, by handle, so that a handle can be checked before it is followed. Besides
// the host's own objects, these are the clips that documents open, whose handles the host sees in kNXPrepareMedia.
using LiveObjects = tovikcore::SharedMap<const BindingHeader*, NXBaseSequence*>;

LiveObjects& GetLiveObjects()
{
    static tovikcore::Immortal<LiveObjects> sObjects;
    return *sObjects;
}

} // namespace

// Members are initialised in the order of their declaration, so mHostGate must stay declared
// before mOpenOperationId, whose registration takes the gate.
NXBaseSequence::NXBaseSequence(Kind inKind, NXResultCallback inCallback, void* inRefcon)
    : mHandle(MakeBindingHeader(this)), mKind(inKind), mHostGate(std::make_shared<CallbackGate>()),
      mOpenOperationId(NXCallbackManager::Instance().RegisterOpenOperation(inCallback, inRefcon, mHostGate)),
      mObjectId(NXCallbackManager::Instance().RegisterStandingEntry(inCallback, inRefcon))
{
    StartSequenceThread();
    // The derived part is not built yet, but FindLive answers null until a shared_ptr owns the
    // object, as weak_from_this is empty before that.
    GetLiveObjects().Put(GetHandle(), this);
}

NXBaseSequence::~NXBaseSequence()
{
    // Leaving the map comes first, so that no lookup can reach the object while the rest is torn
    // down.
    GetLiveObjects().Take(GetHandle());
    NXCallbackManager::Instance().RemovePendingOperation(mOpenOperationId);
    NXCallbackManager::Instance().RemoveStandingEntry(mObjectId);
    if (const auto player = GetPlayer()) {
        TOVIK_TRACE("NuvexaIF", 6, "NXBaseSequence::CleanupPlayer");
        // The derived class is already destroyed here, so the player must not call the virtual
        // methods of the object it is given.
        player->Unbind(*this);
    }
}

std::shared_ptr<NXBaseSequence> NXBaseSequence::FindLive(const BindingHeader* inHandle)
{
    // An object leaves the map only in its destructor, which waits for the lock, so the one read is whole; once its
    // last reference has gone, locking it answers null.
    return GetLiveObjects().Read(inHandle, [](NXBaseSequence* inObject) { return inObject->weak_from_this().lock(); });
}

tovikmediatypes::RatioTime NXBaseSequence::GetVideoFrameDurationRatio() const
{
    return tovikmediatypes::TimeToRatioTime(GetVideoFrameRate());
}

std::int64_t NXBaseSequence::GetDurationInTimescale() const
{
    const auto timescale = static_cast<double>(GetVideoFrameDurationRatio().denominator());
    // The fraction of a unit is cut off. With a frame duration of 1001/30000, ten seconds count as
    // 300000.
    return static_cast<std::int64_t>(boost::rational_cast<double>(GetDuration()) * timescale);
}

void NXBaseSequence::CompleteOpen(NXStatusEnum inStatus)
{
    CompleteOperation(this, mOpenOperationId, inStatus);
}

void NXBaseSequence::PostCompleteOpen(NXStatusEnum inStatus)
{
    PostToSequenceThread([weakSelf = weak_from_this(), inStatus] {
        if (const auto self = weakSelf.lock()) {
            self->CompleteOpen(inStatus);
        }
    });
}

void NXBaseSequence::SilenceHostCallbacks()
{
    // The open operation was registered with this same gate, so closing it also shuts out an end
    // of the open that comes later.
    mHostGate->Close();
}

void NXBaseSequence::CancelClipOperation(const tovikcore::Guid& inOperationId)
{
    NXCallbackManager::Instance().RemovePendingOperation(inOperationId);
}

void NXBaseSequence::SetPlayer(std::weak_ptr<BoundPlayer> inPlayer)
{
    const std::lock_guard lock(mMutex);
    mPlayer = std::move(inPlayer);
}

std::shared_ptr<BoundPlayer> NXBaseSequence::GetPlayer() const
{
    const std::lock_guard lock(mMutex);
    return mPlayer.lock();
}

void NXBaseSequence::ClearPlayer(const BoundPlayer& inPlayer)
{
    // Declared first, as it may be the last reference and must outlast the lock.
    std::shared_ptr<BoundPlayer> player;
    const std::lock_guard lock(mMutex);
    player = mPlayer.lock();
    // If the player has already expired, the lock gives null and nothing is reset, which does no
    // harm, as GetPlayer answers null for it too.
    if (player.get() == &inPlayer) {
        mPlayer.reset();
    }
}

bool NXBaseSequence::PlayerUsesSoftwareDevice() const
{
    const auto player = GetPlayer();
    return player && player->UsesSoftwareDevice();
}

void NXBaseSequence::NotifyPlayerStatus(NXStatusEnum inCode) const
{
    if (const auto player = GetPlayer()) {
        player->NotifyHost(inCode, Time64{});
    }
}

void NXBaseSequence::PostNotifyPlayerIfReady(bool inForce)
{
    PostToSequenceThread([weakSelf = weak_from_this(), inForce] {
        const auto self = weakSelf.lock();
        // The player is looked up when the task runs, not when it is posted, so one that was bound
        // in between is the one that hears.
        if (const auto player = self ? self->GetPlayer() : nullptr) {
            player->NotifyIfReady(inForce);
        }
    });
}

void NXBaseSequence::SetClipOutputOptions(const _NXOutputOptions* inBlock)
{
    // A refused block gives a null table, and the earlier look stays.
    if (ColorTableRef table = CopyColorTable(inBlock)) {
        SetOutputOptions(std::move(table));
    }
}

void NXBaseSequence::SetOutputOptions(ColorTableRef inTable)
{
    {
        const std::lock_guard lock(mMutex);
        mOutputOptions = std::move(inTable);
        // Dropped under the same lock that sets the table, so GetInterpolator cannot hand out an
        // interpolator of the old look once the new one is in place.
        mInterpolator.reset();
    }
    // Outside the lock, because the mutex is not recursive and a player that asks for the new look
    // in this call would deadlock.
    if (const auto player = GetPlayer()) {
        player->UpdateInterpolator();
    }
}

ColorTableRef NXBaseSequence::GetOutputOptions() const
{
    const std::lock_guard lock(mMutex);
    return mOutputOptions;
}

void NXBaseSequence::ApplyColorLookup(void* ioPixels, std::size_t inByteCount, NXChannelBitDepth inDepth)
{
    GetInterpolator()->ApplyToPixels(ioPixels, inByteCount, inDepth);
}

std::shared_ptr<const NXInterpolator> NXBaseSequence::GetInterpolator()
{
    // Building under the lock lets threads that arrive together share one interpolator. The caller
    // gets a shared reference, so a recolouring that is under way can finish with the old look
    // after SetOutputOptions has dropped it.
    const std::lock_guard lock(mMutex);
    if (!mInterpolator) {
        mInterpolator = NXInterpolator::Create(mOutputOptions, nullptr);
    }
    return mInterpolator;
}

} // namespace NuvexaIF
