#pragma once

#include "libs/core/Executor.h"

// Linux has no process-wide message loop, so a thread of our own serves as "the main thread" and a host never has to
// pump anything. It starts on first use and lasts as long as the process.
namespace tovikcore {

void AsyncCallFromMainThread(Task inTask, std::chrono::milliseconds inDelay = {});

bool CurrentThreadIsMainThread();

} // namespace tovikcore
