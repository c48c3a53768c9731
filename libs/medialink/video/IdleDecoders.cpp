#include "libs/medialink/video/IdleDecoders.h"

#include "libs/core/Executor.h"
#include "libs/core/Immortal.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <mutex>

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr size_t kAlwaysKept = 3;
constexpr std::chrono::milliseconds kIdleLife = 2s;
// In a crowd an idle decoder goes sooner: once the others have gone on working without it for a moment. One that still
// delivers frame after frame, however slowly, is used about when the others are. A crowd is many decoders, or a few
// large ones: an export of short 1080p clips passes a dozen decoders within the idle life.
constexpr size_t kCrowd = 12;
constexpr int64_t kCrowdBytes = 192 << 20;
constexpr std::chrono::milliseconds kIdleLifeInCrowd = 250ms;
// What a decoder holds, in pictures: those that its threads work on, and those that later pictures refer to.
constexpr int64_t kPicturesPerDecoder = 20;
// Decoders that go within this time share one pass over the heaps.
constexpr std::chrono::milliseconds kTrimDelay = 100ms;

class IdleDecoders {
public:
    void NoteUse(const std::shared_ptr<DecoderHolder>& inHolder, int64_t inPictureBytes)
    {
        const std::lock_guard lock(mMutex);
        ForgetLocked([&](const Use& inUse) {
            return !(inUse.holder.owner_before(inHolder) || inHolder.owner_before(inUse.holder));
        });
        const int64_t bytes = std::max<int64_t>(0, inPictureBytes) * kPicturesPerDecoder;
        mUses.push_front({inHolder, Clock::now(), bytes});
        mHeldBytes += bytes;
        ScheduleSweepLocked();
    }

    void ScheduleTrim()
    {
        if (mIsTrimScheduled.exchange(true))
            return;
        mTimer.PostAfter(kTrimDelay, [this] {
            mIsTrimScheduled = false;
            malloc_trim(0);
        });
    }

private:
    struct Use {
        std::weak_ptr<DecoderHolder> holder;
        Clock::time_point time;
        int64_t bytes;
    };

    // Also the holders that have gone, whose decoders went with them.
    template <typename Predicate>
    void ForgetLocked(const Predicate& inIsForgotten)
    {
        std::erase_if(mUses, [&](const Use& inUse) {
            const bool isForgotten = inUse.holder.expired() || inIsForgotten(inUse);
            if (isForgotten)
                mHeldBytes -= inUse.bytes;
            return isForgotten;
        });
    }

    bool IsIdleLocked(const Use& inUse, Clock::time_point inNow) const
    {
        if (inNow - inUse.time >= kIdleLife)
            return true;
        const bool isCrowded = mUses.size() > kCrowd || mHeldBytes > kCrowdBytes;
        return isCrowded && mUses.front().time - inUse.time >= kIdleLifeInCrowd;
    }

    void ScheduleSweepLocked()
    {
        if (mIsSweepScheduled || mUses.size() <= kAlwaysKept)
            return;
        mIsSweepScheduled = mTimer.PostAfter(kIdleLifeInCrowd, [this] { Sweep(); });
    }

    void Sweep()
    {
        std::list<Use> idle;
        {
            const auto now = Clock::now();
            const std::lock_guard lock(mMutex);
            ForgetLocked([](const Use&) { return false; });
            while (mUses.size() > kAlwaysKept && IsIdleLocked(mUses.back(), now)) {
                mHeldBytes -= mUses.back().bytes;
                idle.splice(idle.end(), mUses, std::prev(mUses.end()));
            }
            mIsSweepScheduled = false;
            ScheduleSweepLocked();
        }
        for (const Use& use : idle) {
            if (const auto holder = use.holder.lock())
                holder->ReleaseDecoder();
        }
    }

    std::mutex mMutex;
    std::list<Use> mUses; // newest first
    int64_t mHeldBytes = 0;
    bool mIsSweepScheduled = false;
    std::atomic<bool> mIsTrimScheduled = false;
    tovikcore::Executor mTimer{"Media link timer"};
};

IdleDecoders& GetIdleDecoders()
{
    static tovikcore::Immortal<IdleDecoders> decoders;
    return *decoders;
}

} // namespace

void NoteDecoderUse(const std::shared_ptr<DecoderHolder>& inHolder, int64_t inPictureBytes)
{
    GetIdleDecoders().NoteUse(inHolder, inPictureBytes);
}

DecoderMemoryReturn::~DecoderMemoryReturn()
{
    GetIdleDecoders().ScheduleTrim();
}

} // namespace vantrel
