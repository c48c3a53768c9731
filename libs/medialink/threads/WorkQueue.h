#pragma once

#include "libs/core/Executor.h"

#include <deque>
#include <memory>
#include <mutex>

namespace vantrel {

using tovikcore::Task;

// Runs a task soon, never behind another: a thread is started whenever none is idle, and ends after a while without
// work. That is what lets a completion block. An exception is traced and goes no further.
void RunInBackground(Task inTask);

// Starts tasks in order on the background threads, a limited number at a time. It owns no thread, so an idle queue
// costs nothing, and it lives until its last task has run.
class WorkQueue : public std::enable_shared_from_this<WorkQueue> {
public:
    explicit WorkQueue(int inTasksAtATime = 1) : mFreeLanes(inTasksAtATime) {}

    void Post(Task inTask);

private:
    void RunLane();

    std::mutex mMutex;
    std::deque<Task> mTasks;
    int mFreeLanes;
};

} // namespace vantrel
