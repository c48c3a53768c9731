/*
 * Passes the host's memory figures to the engine's memory balancer and reads amounts back from it.
 * Apart from the handler that sets the balancer up, each one asks NuvexaIF for it anew and holds
 * the wrapper while using it. Without a balancer the setters do nothing and the getters give 0, so
 * neither case counts as a failure.
 */
#include "api/HandlerTable.h"
#include "engine/NuvexaIF.h"
#include "engine/VTIFMemoryBalancer.h"

namespace NuvexaIF {

using memorybalancer::MemoryBalancer;

namespace {

void SetApplicationState(const NXApplicationState& inState)
{
    if (const auto wrapper = NuvexaIF::GetMemoryBalancer()) {
        wrapper->GetBalancer().SetApplicationState(inState.minimumMemory, inState.maximumMemory, inState.currentMemory,
                                                   memorybalancer::MemoryPriority{inState.priority});
    }
}

// The getter is a template argument because a handler must be a plain function: each getter makes
// its own, where a lambda capturing it would not convert.
template <uint64_t (MemoryBalancer::*kGetter)() const>
void GetAmount(uint64_t& outAmount)
{
    const auto wrapper = NuvexaIF::GetMemoryBalancer();
    // Written in either case, so the host's variable always ends up with a defined amount.
    outAmount = wrapper ? (wrapper->GetBalancer().*kGetter)() : 0;
}

void SetAmountForOthers(const uint64_t& inAmount)
{
    if (const auto wrapper = NuvexaIF::GetMemoryBalancer())
        wrapper->GetBalancer().SetMemoryToUseForOtherApplications(inAmount);
}

} // namespace

void AddMemoryHandlers(HandlerTable& ioTable)
{
    ioTable.Add(kNXInitMemoryBalancer, NuvexaIF::InitMemoryBalancer);
    ioTable.Add(kNXMemoryBalancerSetApplicationState, SetApplicationState);
    ioTable.Add(kNXMemoryBalancerGetMinimumMemoryToUseForOtherApplications,
                GetAmount<&MemoryBalancer::GetMinumumMemoryToUseForOtherApplications>);
    ioTable.Add(kNXMemoryBalancerGetMemoryToUseForOtherApplications,
                GetAmount<&MemoryBalancer::GetMemoryToUseForOtherApplications>);
    ioTable.Add(kNXMemoryBalancerSetMemoryToUseForOtherApplications, SetAmountForOthers);
}

} // namespace NuvexaIF
