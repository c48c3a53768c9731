#pragma once

#include "engine/CallbackGate.h"

#include <nuvexaif/Status.h>

#include <cstddef>
#include <mutex>
#include <string>

namespace NuvexaIF {

// A callback and the refcon that belongs to it.
struct HostCallback {
    NXResultCallback callback = nullptr;
    void* refcon = nullptr;
};

// Everything that the engine itself says to the host goes through here, so that shutdown can silence it all at once.
// The host is called on the caller's thread.
class HostNotifier {
public:
    HostNotifier(const BindingHeader& inEngineHandle, HostCallback inCallback);

    // A notice under way goes to the old pair or the new one, never to a mixture.
    void SetCallback(HostCallback inCallback);

    // To the engine callback; inText is handed over zero-terminated and valid for the call.
    void NotifyHost(NXStatusEnum inStatus, const std::string& inText);
    void NotifyHostStatus(NXStatusEnum inStatus);

    // Whether the host allows the codec. One that is not listening allows them all.
    bool OnCodecInvocation(const std::string& inCodec);

    // A result about the engine, to any callback.
    void Send(HostCallback inTo, NXStatusEnum inStatus, const void* inPayload, size_t inSize);

    // For the engine's other ways of calling the host.
    CallbackGate& GetGate() { return mGate; }

private:
    HostCallback GetCallback() const;

    const BindingHeader mEngineHandle;
    CallbackGate mGate;
    mutable std::mutex mMutex;
    HostCallback mCallback;
};

} // namespace NuvexaIF
