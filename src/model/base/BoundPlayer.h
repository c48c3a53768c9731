#pragma once

#include <nuvexaif/Status.h>

namespace NuvexaIF {

class NXBaseSequence;

// What a clip or sequence needs of the player that it is bound to. The model calls these with none
// of its own locks held.
class BoundPlayer {
public:
    // Reports the binding ready when its renderers are, or at once when forced.
    virtual void NotifyIfReady(bool inForce) = 0;

    // Sends a failure to the callback given at binding.
    virtual void NotifyBinding(NXStatusEnum inStatus) = 0;

    // Sends a notice to the callback given when the player was made.
    virtual void NotifyHost(NXStatusEnum inCode, const Time64& inTime) = 0;

    // The bound object's look has changed.
    virtual void UpdateInterpolator() = 0;

    // inSequence is being destroyed: unbinds it, unless something else has been bound meanwhile.
    virtual void Unbind(const NXBaseSequence& inSequence) = 0;

    // These two are also asked from inside SetupRenderers and RendersReady, which the player calls
    // under its own mutex.
    virtual bool IsAudioOnly() const = 0;
    virtual bool UsesSoftwareDevice() const = 0;

protected:
    ~BoundPlayer() = default;
};

} // namespace NuvexaIF
