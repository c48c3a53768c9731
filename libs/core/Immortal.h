#pragma once

#include <new>
#include <utility>

namespace tovikcore {

// A static that is never destroyed, for state that threads may still use while the host's process exits.
template <typename T>
class Immortal {
public:
    template <typename... Args>
    explicit Immortal(Args&&... inArgs) : mObject(new (mStorage) T(std::forward<Args>(inArgs)...))
    {}
    Immortal(const Immortal&) = delete;
    Immortal& operator=(const Immortal&) = delete;

    T& operator*() const { return *mObject; }
    T* operator->() const { return mObject; }

private:
    alignas(T) unsigned char mStorage[sizeof(T)];
    T* mObject;
};

} // namespace tovikcore
