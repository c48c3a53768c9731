#pragma once

#include "engine/HostNotifier.h"
#include "libs/medialink/MemoryBalancer.h"

#include <nuvexaif/Host.h>

#include <memory>
#include <string_view>

namespace NuvexaIF {

// The host's registration with the memory balancer, whose notifications it passes to a plain function.
class VTIFMemoryBalancer {
public:
    // inCallback may be null. It is not called any more once the notifier's gate has closed.
    VTIFMemoryBalancer(std::string_view inApplicationName, NXMemoryCallback inCallback,
                       std::shared_ptr<HostNotifier> inNotifier);

    memorybalancer::MemoryBalancer& GetBalancer() { return mBalancer; }

private:
    memorybalancer::MemoryBalancer mBalancer;
};

} // namespace NuvexaIF
