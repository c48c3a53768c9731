#pragma once

#include <utility>

namespace tovikcore {

// Runs a function when the scope ends, however it ends.
template <typename Function>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Function inFunction) : mFunction(std::move(inFunction)) {}
    ~ScopeExit()
    {
        if (mArmed)
            mFunction();
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

    // For undo steps that are not wanted once the work has succeeded.
    void Dismiss() { mArmed = false; }

private:
    Function mFunction;
    bool mArmed = true;
};

} // namespace tovikcore
