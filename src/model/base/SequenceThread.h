#pragma once

#include <functional>

namespace NuvexaIF {

// The one thread on which clips and sequences complete their work, in the order it was posted.

// Starts the thread unless it is running. Every new clip and sequence calls this.
void StartSequenceThread();

// Ends the thread at engine shutdown.
void StopSequenceThread();

// False, and the task is dropped, while the thread is not running.
bool PostToSequenceThread(std::function<void()> inTask);

} // namespace NuvexaIF
