#include "libs/core/Parallel.h"

#include "libs/core/Executor.h"
#include "libs/core/Immortal.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace tovikcore {
namespace {

Executor& GetCPUBoundExecutor()
{
    static Immortal<Executor> sPool("CPU-bound", CPUCount());
    return *sPool;
}

// Shared with the pool's tasks. One that starts after the loop has ended finds no index left and never sees the body.
class Loop {
public:
    Loop(const std::function<void(int)>& inBody, int inCount) : mBody(inBody), mCount(inCount) {}

    void TakePart()
    {
        std::unique_lock lock(mMutex);
        while (mStarted < mCount) {
            const int index = mStarted++;
            lock.unlock();
            try {
                mBody(index);
                lock.lock();
            } catch (...) {
                lock.lock();
                if (!mError)
                    mError = std::current_exception();
            }
            if (++mEnded == mCount)
                mAllEnded.notify_all();
        }
    }

    void Finish()
    {
        std::unique_lock lock(mMutex);
        mAllEnded.wait(lock, [this] { return mEnded >= mCount; });
        if (mError)
            std::rethrow_exception(std::exchange(mError, nullptr));
    }

private:
    const std::function<void(int)>& mBody;
    const int mCount;
    std::mutex mMutex;
    std::condition_variable mAllEnded;
    int mStarted = 0;
    int mEnded = 0;
    std::exception_ptr mError;
};

} // namespace

int CPUCount()
{
    static const int sCount = [] {
        cpu_set_t allowed;
        return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    }();
    return sCount;
}

void ExecuteCPUBoundTaskOnAllProcessors(const std::function<void(int)>& inBody, int inCount)
{
    ExecuteCPUBoundTaskOnAllProcessors(inBody, inCount, nullptr);
}

void ExecuteCPUBoundTaskOnAllProcessors(const std::function<void(int)>& inBody, int inCount,
                                        const std::function<void()>& inTail)
{
    const auto loop = std::make_shared<Loop>(inBody, inCount);
    for (int helpers = std::min(inCount, CPUCount()) - 1; helpers > 0; --helpers)
        GetCPUBoundExecutor().Post([loop] { loop->TakePart(); });
    // The helpers use the body until the loop has finished, so a failing tail must wait for them too.
    std::exception_ptr tailError;
    try {
        if (inTail)
            inTail();
    } catch (...) {
        tailError = std::current_exception();
    }
    loop->TakePart();
    loop->Finish();
    if (tailError)
        std::rethrow_exception(tailError);
}

} // namespace tovikcore
