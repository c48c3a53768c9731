/*
 * Registers the application with the memory balancer and passes each notified amount to the host
 * through the notifier's gate. The callback shares ownership of the notifier, which keeps the gate
 * alive.
 */
#include "engine/VTIFMemoryBalancer.h"

#include "libs/core/Text.h"

namespace NuvexaIF {

VTIFMemoryBalancer::VTIFMemoryBalancer(std::string_view inApplicationName, NXMemoryCallback inCallback,
                                       std::shared_ptr<HostNotifier> inNotifier)
    : mBalancer(tovikcore::AsciiToUTF16(inApplicationName),
                [inCallback, notifier = std::move(inNotifier)](const uint64_t& inAmount) {
                    if (inCallback)
                        notifier->GetGate().Pass([&] { inCallback(inAmount); });
                })
{}

} // namespace NuvexaIF
