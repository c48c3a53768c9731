#pragma once

#include "engine/HostNotifier.h"

#include <nuvexaif/Export.h>

#include <atomic>
#include <memory>

namespace NuvexaIF {

// Everything that one export session says to the host. It falls silent when disabled, and with the engine.
class SessionCallbacks {
public:
    SessionCallbacks(std::shared_ptr<HostNotifier> inNotifier, const _NXGUID& inSession,
                     const NXRenderSessionCallbacks& inCallbacks, void* inContext)
        : mNotifier(std::move(inNotifier)), mSession(inSession), mCallbacks(inCallbacks), mContext(inContext)
    {}

    bool IsEnabled() const { return mEnabled; }
    // For good. It does not wait, so a callback that is already under way is still made.
    void Disable() { mEnabled = false; }

    // False when the host was not called, and so does not have the handle.
    bool Created(BindingHeader* inHandle) const { return Call(mCallbacks.created, kNXSuccess, inHandle); }
    void Progress(double inProgress) const { Call(mCallbacks.progress, &mSession, static_cast<float>(inProgress)); }
    void Done() const { Call(mCallbacks.done, &mSession); }
    void Error(NXStatusEnum inCode) const { Call(mCallbacks.error, &mSession, inCode); }
    bool FrameWanted(const NXRenderFrameRequest& inRequest) const { return Call(mCallbacks.frameWanted, &inRequest); }
    void FrameCancelled(const _NXGUID& inRequest) const { Call(mCallbacks.frameCancelled, &mSession, &inRequest); }

private:
    bool Call(auto inCallback, auto... inArguments) const
    {
        return inCallback && mEnabled && mNotifier->GetGate().Pass([&] { inCallback(inArguments..., mContext); });
    }

    const std::shared_ptr<HostNotifier> mNotifier;
    const _NXGUID mSession;
    const NXRenderSessionCallbacks mCallbacks;
    void* const mContext;
    std::atomic<bool> mEnabled = true;
};

} // namespace NuvexaIF
