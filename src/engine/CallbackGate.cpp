#include "engine/CallbackGate.h"

#include <algorithm>

namespace NuvexaIF {

void CallbackGate::Close()
{
    std::unique_lock lock(mMutex);
    mClosed = true;
    // This thread's own calls are struck off, or two callbacks that both close the gate would wait for each other.
    std::erase(mInside, std::this_thread::get_id());
    mLeft.notify_all();
    mLeft.wait(lock, [this] { return mInside.empty(); });
}

bool CallbackGate::Enter()
{
    const std::lock_guard lock(mMutex);
    if (!mClosed)
        mInside.push_back(std::this_thread::get_id());
    return !mClosed;
}

void CallbackGate::Leave()
{
    const std::lock_guard lock(mMutex);
    if (const auto self = std::ranges::find(mInside, std::this_thread::get_id()); self != mInside.end())
        mInside.erase(self);
    mLeft.notify_all();
}

} // namespace NuvexaIF
