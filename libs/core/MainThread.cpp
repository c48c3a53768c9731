#include "libs/core/MainThread.h"

#include "libs/core/Immortal.h"

namespace tovikcore {
namespace {

Executor& GetMainThread()
{
    static Immortal<Executor> sMainThread("Main thread");
    return *sMainThread;
}

} // namespace

void AsyncCallFromMainThread(Task inTask, std::chrono::milliseconds inDelay)
{
    GetMainThread().PostAfter(inDelay, std::move(inTask));
}

bool CurrentThreadIsMainThread()
{
    return GetMainThread().IsCurrentThread();
}

} // namespace tovikcore
