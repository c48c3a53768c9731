/*
 * Works out how many bytes one application may use, from the machine's physical memory, the share
 * kept for others and the application's own limits and priority. The setters change that state
 * under one mutex and recompute before they let it go. A changed result is posted to a work queue,
 * so the callback runs without the mutex held.
 */
#include "libs/medialink/MemoryBalancer.h"

#include "libs/core/Trace.h"
#include "libs/medialink/threads/WorkQueue.h"

#include <algorithm>
#include <unistd.h>

namespace memorybalancer {
namespace {

// The other applications' part of the machine's memory is one in so many.
constexpr uint64_t kMinimumShareDivisor = 8;
constexpr uint64_t kDefaultShareDivisor = 4;

uint64_t GetMachineMemory()
{
    return static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

MemoryBalancer::MemoryBalancer(std::u16string inApplicationName, Notification inNotification)
    : mApplicationName(std::move(inApplicationName)),
      mNotification(std::make_shared<Notification>(std::move(inNotification))),
      mNotifications(std::make_shared<vantrel::WorkQueue>()), mMachineMemory(GetMachineMemory()),
      mForOthers(mMachineMemory / kDefaultShareDivisor)
{
    const std::lock_guard lock(mMutex);
    RebalanceLocked();
}

MemoryBalancer::~MemoryBalancer() = default;

void MemoryBalancer::SetApplicationState(const uint64_t& inMinimum, const uint64_t& inMaximum,
                                         const uint64_t& inCurrent, const MemoryPriority& inPriority)
{
    // The current use is only traced; it has no part in the amount.
    TOVIK_TRACE("MemoryBalancer", 6, mApplicationName, " uses ", inCurrent);
    const std::lock_guard lock(mMutex);
    mMinimum = inMinimum;
    mMaximum = inMaximum;
    mPriority = inPriority;
    RebalanceLocked();
}

uint64_t MemoryBalancer::GetMinumumMemoryToUseForOtherApplications() const
{
    return mMachineMemory / kMinimumShareDivisor;
}

uint64_t MemoryBalancer::GetMemoryToUseForOtherApplications() const
{
    const std::lock_guard lock(mMutex);
    return mForOthers;
}

void MemoryBalancer::SetMemoryToUseForOtherApplications(uint64_t inAmount)
{
    const std::lock_guard lock(mMutex);
    // The lower bound is an eighth of the machine's memory, so it never exceeds the upper one. It
    // is read without taking the mutex, which this thread already holds.
    mForOthers = std::clamp(inAmount, GetMinumumMemoryToUseForOtherApplications(), mMachineMemory);
    RebalanceLocked();
}

void MemoryBalancer::RebalanceLocked()
{
    uint64_t amount = mMachineMemory - mForOthers;
    if (mPriority == MemoryPriority::kLow)
        amount /= 2;
    if (mMaximum != 0)
        amount = std::min(amount, mMaximum);
    // The minimum comes last, so it wins over the halving and over a smaller maximum. With 16 GB,
    // 4 GB for others, low priority, a maximum of 5 GB and a minimum of 7 GB, the amount goes 12,
    // 6, 5, 7.
    amount = std::max(amount, std::min(mMinimum, mMachineMemory));
    if (amount == mAnnounced)
        return;

    mAnnounced = amount;
    // Posting while the mutex is held keeps the announcements in the order of the changes. The
    // weak pointer lets a task that starts after the balancer is gone do nothing.
    mNotifications->Post([weakNotification = std::weak_ptr(mNotification), amount] {
        const auto notification = weakNotification.lock();
        if (notification && *notification)
            (*notification)(amount);
    });
}

} // namespace memorybalancer
