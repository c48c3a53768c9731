#pragma once

#include "libs/core/ScopeExit.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace NuvexaIF {

// Lets calls through to the host, with no lock held, until it is closed. Whoever passes it keeps it alive meanwhile.
class CallbackGate {
public:
    // Makes the call unless the gate is closed, and answers whether it did.
    template <class Call>
    bool Pass(Call&& inCall)
    {
        if (!Enter())
            return false;
        const tovikcore::ScopeExit leave([this] { Leave(); });
        inCall();
        return true;
    }

    // Once this returns no call starts, and none is running but the one that this thread may be inside.
    void Close();

private:
    bool Enter();
    void Leave();

    std::mutex mMutex;
    std::condition_variable mLeft;
    std::vector<std::thread::id> mInside;
    bool mClosed = false;
};

} // namespace NuvexaIF
