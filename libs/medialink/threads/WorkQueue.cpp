/*
 * Keeps a pool of detached threads that grows on demand and lends them to the work queues. Post
 * opens a lane while one is free; a lane is a pool task that drains its queue and then gives
 * itself back. The pool and each queue have a mutex of their own, and tasks run with neither held.
 */
#include "libs/medialink/threads/WorkQueue.h"

#include "libs/core/Immortal.h"

#include <chrono>
#include <condition_variable>
#include <pthread.h>
#include <thread>

namespace vantrel {
namespace {

constexpr std::chrono::seconds kThreadIdleLife{5};

// Takes the task by value, so that what it holds is released here too, outside every lock.
void RunGuarded(Task inTask)
{
    tovikcore::RunAndContainErrors("Media link", inTask);
}

Task TakeFirst(std::deque<Task>& ioTasks)
{
    Task task = std::move(ioTasks.front());
    ioTasks.pop_front();
    return task;
}

class BackgroundThreads {
public:
    void Run(Task inTask)
    {
        const std::lock_guard lock(mMutex);
        // Each waiting task already claims one idle thread, so with one idle and one waiting a new
        // thread starts. It counts as idle from here on, before it has run.
        if (mTasks.size() >= mIdleCount) {
            std::thread([this] { Serve(); }).detach();
            ++mIdleCount;
        }
        mTasks.push_back(std::move(inTask));
        mWake.notify_one();
    }

private:
    void Serve()
    {
        pthread_setname_np(pthread_self(), "Media link");
        std::unique_lock lock(mMutex);
        while (mWake.wait_for(lock, kThreadIdleLife, [this] { return !mTasks.empty(); })) {
            Task task = TakeFirst(mTasks);
            --mIdleCount;
            lock.unlock();
            RunGuarded(std::move(task));
            lock.lock();
            ++mIdleCount;
        }
        --mIdleCount;
    }

    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Task> mTasks;
    size_t mIdleCount = 0; // never less than the number of waiting tasks
};

} // namespace

void RunInBackground(Task inTask)
{
    static tovikcore::Immortal<BackgroundThreads> threads;
    threads->Run(std::move(inTask));
}

void WorkQueue::Post(Task inTask)
{
    const std::lock_guard lock(mMutex);
    if (mFreeLanes > 0) {
        // Comes before the count, so that a failure to start leaves the lane free. The lane cannot
        // look for the task before this lock is released.
        RunInBackground([self = shared_from_this()] { self->RunLane(); });
        --mFreeLanes;
    }
    mTasks.push_back(std::move(inTask));
}

void WorkQueue::RunLane()
{
    std::unique_lock lock(mMutex);
    while (!mTasks.empty()) {
        Task task = TakeFirst(mTasks);
        lock.unlock();
        RunGuarded(std::move(task));
        lock.lock();
    }
    // Still under the lock that found the queue empty, so a Post meets either a lane that will
    // look again or a free one.
    ++mFreeLanes;
}

} // namespace vantrel
