#include "libs/core/Executor.h"

#include "libs/core/Trace.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>

namespace tovikcore {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kLongestThreadName = 15;

thread_local const void* tCurrentQueue = nullptr;

} // namespace

class Executor::Queue {
public:
    explicit Queue(std::string inName) : mName(std::move(inName)) {}

    // The task is only taken when the answer is true, so that a refused one is destroyed outside the lock.
    bool Add(Task& ioTask, std::chrono::milliseconds inDelay)
    {
        const std::lock_guard lock(mMutex);
        if (mStopped)
            return false;
        if (inDelay.count() > 0)
            mDelayed.emplace(GetDueTime(inDelay), std::move(ioTask));
        else
            mReady.push_back(std::move(ioTask));
        mWorkArrived.notify_one();
        return true;
    }

    void Drain()
    {
        std::unique_lock lock(mMutex);
        const uint64_t end = mStartedCount + mReady.size();
        mTaskEnded.wait(lock, [&] { return mStartedCount >= end && (mRunning.empty() || mRunning.front() >= end); });
    }

    void Close()
    {
        DelayedTasks dropped;
        const std::lock_guard lock(mMutex);
        mStopped = true;
        dropped.swap(mDelayed);
        mWorkArrived.notify_all();
    }

    void Serve()
    {
        tCurrentQueue = this;
        pthread_setname_np(pthread_self(), mName.substr(0, kLongestThreadName).c_str());

        std::unique_lock lock(mMutex);
        while (WaitForTask(lock)) {
            Task task = std::move(mReady.front());
            mReady.pop_front();
            const uint64_t number = mStartedCount++;
            mRunning.push_back(number);

            lock.unlock();
            RunAndContainErrors(mName, task);
            task = nullptr;
            lock.lock();

            std::erase(mRunning, number);
            mTaskEnded.notify_all();
        }
    }

private:
    using DelayedTasks = std::multimap<Clock::time_point, Task>;

    // A delay past the clock's end waits for ever, rather than wrapping round to the past.
    static Clock::time_point GetDueTime(std::chrono::milliseconds inDelay)
    {
        const Clock::time_point now = Clock::now();
        const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
        return inDelay < room ? now + inDelay : Clock::time_point::max();
    }

    // False once the queue is closed and empty.
    bool WaitForTask(std::unique_lock<std::mutex>& ioLock)
    {
        for (;;) {
            while (!mDelayed.empty() && mDelayed.begin()->first <= Clock::now()) {
                mReady.push_back(std::move(mDelayed.extract(mDelayed.begin()).mapped()));
                mWorkArrived.notify_one();
            }
            if (!mReady.empty())
                return true;
            if (mStopped)
                return false;
            if (mDelayed.empty()) {
                mWorkArrived.wait(ioLock);
            } else {
                // A copy: the wait reads the time again after waking, when the task may have gone.
                const Clock::time_point due = mDelayed.begin()->first;
                mWorkArrived.wait_until(ioLock, due);
            }
        }
    }

    const std::string mName;
    std::mutex mMutex;
    std::condition_variable mWorkArrived;
    std::condition_variable mTaskEnded;
    std::deque<Task> mReady;
    DelayedTasks mDelayed;
    uint64_t mStartedCount = 0;
    std::vector<uint64_t> mRunning; // The numbers of the tasks under way, oldest first.
    bool mStopped = false;
};

Executor::Executor(std::string inName, int inThreadCount) : mQueue(std::make_shared<Queue>(std::move(inName)))
{
    try {
        for (int i = 0; i < inThreadCount; ++i)
            mThreads.emplace_back([queue = mQueue] { queue->Serve(); });
    } catch (...) {
        mQueue->Close();
        std::ranges::for_each(mThreads, &std::thread::join);
        throw;
    }
}

Executor::~Executor()
{
    Stop();
    std::ranges::for_each(mThreads, IsCurrentThread() ? &std::thread::detach : &std::thread::join);
}

bool Executor::Post(Task inTask)
{
    return mQueue->Add(inTask, {});
}

bool Executor::PostAfter(std::chrono::milliseconds inDelay, Task inTask)
{
    return mQueue->Add(inTask, inDelay);
}

bool Executor::PostAndWait(const Task& inTask)
{
    if (IsCurrentThread()) {
        inTask();
        return true;
    }
    const auto work = std::make_shared<std::packaged_task<void()>>(std::cref(inTask));
    std::future<void> outcome = work->get_future();
    if (!Post([work] { (*work)(); }))
        return false;
    outcome.get();
    return true;
}

void Executor::Drain()
{
    if (!IsCurrentThread())
        mQueue->Drain();
}

void Executor::Stop()
{
    mQueue->Close();
    Drain();
}

bool Executor::IsCurrentThread() const
{
    return tCurrentQueue == mQueue.get();
}

std::shared_ptr<Executor> CreateAsyncThreadedExecutor(std::string inName, int inThreadCount)
{
    return std::make_shared<Executor>(std::move(inName), inThreadCount);
}

void RunAndContainErrors(const std::string& inWho, const Task& inTask) noexcept
{
    try {
        inTask();
    } catch (const std::exception& error) {
        TOVIK_TRACE("Executor", 5, inWho, ": a task failed: ", error.what());
    } catch (...) {
        TOVIK_TRACE("Executor", 5, inWho, ": a task failed");
    }
}

} // namespace tovikcore
