#pragma once

#include <functional>

namespace tovikcore {

// The processors that this process may run on.
int CPUCount();

// Runs the body once for each index below the count, spread over the processors, and returns when all have ended.
// The caller takes part, so loops from several threads, or inside one another, never wait for each other. The first
// exception is passed on.
void ExecuteCPUBoundTaskOnAllProcessors(const std::function<void(int)>& inBody, int inCount);

// The same, with the tail run on the calling thread while the processors start on the body.
void ExecuteCPUBoundTaskOnAllProcessors(const std::function<void(int)>& inBody, int inCount,
                                        const std::function<void()>& inTail);

} // namespace tovikcore
