#pragma once

#include "libs/core/ScopeExit.h"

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

    // Once this returns no call starts, and none is running but the one that this thread may be inside. A callback does
    // not wait for another that is closing a gate too, since the two could be waiting for each other.
    void Close();

private:
    bool Enter();
    void Leave();

    // Guarded by one lock that all gates share.
    std::vector<std::thread::id> mInside;
    bool mClosed = false;
};

} // namespace NuvexaIF
