/*
 * Remembers one entry point for the process and puts it into each header made.
 */
#include "engine/Handles.h"

#include <atomic>

namespace NuvexaIF {

namespace {
std::atomic<NuvexaFunction> gEntryPoint;
}

void SetEntryPoint(NuvexaFunction inFunction)
{
    gEntryPoint = inFunction;
}

BindingHeader MakeBindingHeader(void* inObject)
{
    return {gEntryPoint, inObject};
}

} // namespace NuvexaIF
