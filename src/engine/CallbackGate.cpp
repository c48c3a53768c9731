/*
 * Shuts off callbacks and waits for those still running. A thread brackets each callback with
 * Enter and Leave; Close refuses new entries, then blocks until the threads inside have left or
 * are excused. All gates share one mutex and one condition, so a change at one wakes the closers
 * of others to check again.
 */
#include "engine/CallbackGate.h"

#include "libs/core/Immortal.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>

namespace NuvexaIF {
namespace {

struct Gates {
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::thread::id> closingThreads;
};

Gates& GetGates()
{
    static tovikcore::Immortal<Gates> gates;
    return *gates;
}

// How many gates this thread has passed and not yet left.
thread_local int tCallDepth = 0;

} // namespace

void CallbackGate::Close()
{
    Gates& gates = GetGates();
    std::unique_lock lock(gates.mutex);
    mClosed = true;
    gates.closingThreads.insert(std::this_thread::get_id());
    // Being listed as closing may excuse this thread in another closer's wait, so the others must
    // check again.
    gates.changed.notify_all();

    const auto isExcused = [&](std::thread::id inThread) {
        // Prevents deadlock when closing from inside a callback: a thread would otherwise wait for
        // itself, or two such threads for each other. A closer outside all callbacks has depth 0
        // and excuses nobody.
        return tCallDepth > 0 && gates.closingThreads.contains(inThread);
    };
    gates.changed.wait(lock, [&] { return std::ranges::all_of(mInside, isExcused); });
    gates.closingThreads.erase(std::this_thread::get_id());
}

bool CallbackGate::Enter()
{
    const std::lock_guard lock(GetGates().mutex);
    if (mClosed)
        return false;
    // One entry for each pass, so a thread that enters twice is listed twice and must leave twice.
    mInside.push_back(std::this_thread::get_id());
    ++tCallDepth;
    return true;
}

void CallbackGate::Leave()
{
    const std::lock_guard lock(GetGates().mutex);
    // Needs an earlier Enter by the same thread, as erasing requires that an entry is found.
    mInside.erase(std::ranges::find(mInside, std::this_thread::get_id()));
    --tCallDepth;
    GetGates().changed.notify_all();
}

} // namespace NuvexaIF
