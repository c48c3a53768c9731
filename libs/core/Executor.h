#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tovikcore {

using Task = std::function<void()>;

// Named threads that start tasks in the order in which they were posted. A task that throws is traced and forgotten.
// Tasks run, and are destroyed, with no lock held.
class Executor {
public:
    explicit Executor(std::string inName, int inThreadCount = 1);
    // Stops as Stop does, so the last reference may be dropped by one of the executor's own tasks.
    ~Executor();
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;

    // False when the executor has stopped; the task is then dropped.
    bool Post(Task inTask);
    // A delayed task never holds up Drain or Stop: one that is not yet due when the executor stops is dropped.
    bool PostAfter(std::chrono::milliseconds inDelay, Task inTask);
    // Returns once the task has run, and passes on what it threw. On one of the executor's own threads the task runs
    // at once.
    bool PostAndWait(const Task& inTask);

    // Waits for every task posted before the call. On one of the executor's own threads it does not wait.
    void Drain();
    // Refuses new tasks, lets the queued ones run and waits for them, unless called from one of them.
    void Stop();

    bool IsCurrentThread() const;

private:
    class Queue;

    // Shared with the threads, which may outlive this object.
    std::shared_ptr<Queue> mQueue;
    std::vector<std::thread> mThreads;
};

std::shared_ptr<Executor> CreateAsyncThreadedExecutor(std::string inName, int inThreadCount = 1);

// Calls the task, tracing in place of passing on what it throws.
void RunAndContainErrors(const std::string& inWho, const Task& inTask) noexcept;

} // namespace tovikcore
