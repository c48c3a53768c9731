#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace tovikcore {

// A shared pointer that several threads read and replace. No object is ever released under its lock.
template <typename T>
class SharedSlot {
public:
    std::shared_ptr<T> Get() const
    {
        const std::lock_guard lock(mMutex);
        return mObject;
    }

    // Answers what the slot held.
    std::shared_ptr<T> Exchange(std::shared_ptr<T> inObject)
    {
        const std::lock_guard lock(mMutex);
        return std::exchange(mObject, std::move(inObject));
    }

    void SetIfEmpty(const std::shared_ptr<T>& inObject)
    {
        const std::lock_guard lock(mMutex);
        if (!mObject)
            mObject = inObject;
    }

private:
    mutable std::mutex mMutex;
    std::shared_ptr<T> mObject;
};

} // namespace tovikcore
