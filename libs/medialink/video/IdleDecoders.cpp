#include "libs/medialink/video/IdleDecoders.h"

#include "libs/core/Executor.h"
#include "libs/core/Immortal.h"

#include <malloc.h>

#include <atomic>
#include <list>
#include <mutex>

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr size_t kAlwaysKept = 3;
constexpr std::chrono::milliseconds kIdleLife = 2s;
// In a crowd an idle decoder goes sooner, but never one that is still delivering frame after frame.
constexpr size_t kCrowd = 12;
constexpr std::chrono::milliseconds kIdleLifeInCrowd = 250ms;
// Decoders that go within this time share one pass over the heaps.
constexpr std::chrono::milliseconds kTrimDelay = 100ms;

class IdleDecoders {
public:
    void NoteUse(const std::shared_ptr<DecoderHolder>& inHolder)
    {
        const std::lock_guard lock(mMutex);
        mUses.remove_if([&](const Use& inUse) {
            return inUse.holder.expired() ||
                   !(inUse.holder.owner_before(inHolder) || inHolder.owner_before(inUse.holder));
        });
        mUses.push_front({inHolder, Clock::now()});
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
    };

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
            const std::lock_guard lock(mMutex);
            while (mUses.size() > kAlwaysKept &&
                   Clock::now() - mUses.back().time >= (mUses.size() > kCrowd ? kIdleLifeInCrowd : kIdleLife))
                idle.splice(idle.end(), mUses, std::prev(mUses.end()));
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

void NoteDecoderUse(const std::shared_ptr<DecoderHolder>& inHolder)
{
    GetIdleDecoders().NoteUse(inHolder);
}

DecoderMemoryReturn::~DecoderMemoryReturn()
{
    GetIdleDecoders().ScheduleTrim();
}

} // namespace vantrel
