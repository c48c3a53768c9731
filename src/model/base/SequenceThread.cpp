#include "model/base/SequenceThread.h"

#include "libs/core/Executor.h"
#include "libs/core/Immortal.h"

#include <mutex>

namespace NuvexaIF {
namespace {

struct SequenceThread {
    std::mutex mutex;
    std::shared_ptr<tovikcore::Executor> executor;
};

SequenceThread& GetState()
{
    static tovikcore::Immortal<SequenceThread> sState;
    return *sState;
}

} // namespace

void StartSequenceThread()
{
    SequenceThread& state = GetState();
    const std::lock_guard lock(state.mutex);
    if (!state.executor)
        state.executor = tovikcore::CreateAsyncThreadedExecutor("Quor Sequence Thread");
}

void StopSequenceThread()
{
    SequenceThread& state = GetState();
    std::unique_lock lock(state.mutex);
    const auto executor = std::move(state.executor);
    lock.unlock();
    if (executor)
        executor->Stop();
}

bool PostToSequenceThread(std::function<void()> inTask)
{
    SequenceThread& state = GetState();
    std::unique_lock lock(state.mutex);
    const auto executor = state.executor;
    lock.unlock();
    return executor && executor->Post(std::move(inTask));
}

} // namespace NuvexaIF
