#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vantrel {
class WorkQueue;
}

namespace memorybalancer {

enum class MemoryPriority : uint32_t {
    kLow = 0, // in the background: content with half of what is free to use
    kNormal = 1,
    kHigh = 2,
};

// Divides the machine's memory between one application and all the others. Amounts are bytes.
class MemoryBalancer {
public:
    using Notification = std::function<void(const uint64_t& inAmount)>;

    // The notification tells how much the application may use: once at the start and after every change, in order,
    // on a thread of this library.
    MemoryBalancer(std::u16string inApplicationName, Notification inNotification);
    // Drops the notifications that have not started. It does not wait for one that has.
    ~MemoryBalancer();

    // The application is always granted its minimum and never offered more than its maximum (0 for no limit).
    void SetApplicationState(const uint64_t& inMinimum, const uint64_t& inMaximum, const uint64_t& inCurrent,
                             const MemoryPriority& inPriority);

    uint64_t GetMinumumMemoryToUseForOtherApplications() const;
    uint64_t GetMemoryToUseForOtherApplications() const;
    // Kept between the minimum and the machine's memory.
    void SetMemoryToUseForOtherApplications(uint64_t inAmount);

private:
    void RebalanceLocked();

    const std::u16string mApplicationName;
    const std::shared_ptr<Notification> mNotification;
    const std::shared_ptr<vantrel::WorkQueue> mNotifications;
    const uint64_t mMachineMemory;

    mutable std::mutex mMutex;
    uint64_t mForOthers;
    uint64_t mMinimum = 0;
    uint64_t mMaximum = 0;
    MemoryPriority mPriority = MemoryPriority::kNormal;
    std::optional<uint64_t> mAnnounced;
};

} // namespace memorybalancer
