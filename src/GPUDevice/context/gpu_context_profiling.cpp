/*
 * Writes profiling events and markers to the log, all of it depending on fProfiling, which
 * InitProfiling takes from the device options.
 */
#include "GPUDevice/context/gpu_context.h"
#include "GPUDevice/device/gpu_device.h"

#include <cstdarg>
#include <cstdio>

namespace NuvexaIF {
namespace {

[[gnu::format(printf, 2, 0)]] void LogEvent(bool isMarker, const char* format, va_list arguments)
{
    // Longer text is cut to 63 characters and the terminating null.
    char text[64];
    std::vsnprintf(text, sizeof text, format, arguments);
    GPU_INFO(isMarker ? "m: %s\n" : "b: %s\n", text);
}

} // namespace

void gpu_context::InitProfiling()
{
    fProfiling = fDevice->GetOptions().fDoProfiling;
    if (fProfiling)
        GPU_INFO("GPUProfile: %s\n", "On");
}

bool gpu_context::BeginEvent(const char* format, ...)
{
    if (!fProfiling)
        return false;
    const bool isMarker = fDevice->GetOptions().fEventsAsMarkers;
    va_list arguments;
    va_start(arguments, format);
    LogEvent(isMarker, format, arguments);
    va_end(arguments);
    // True means that an EndEvent is owed. An event logged as a marker has no end, so it answers
    // false, just as when profiling is off.
    return !isMarker;
}

void gpu_context::EndEvent()
{
    if (fProfiling)
        GPU_INFO("e:\n");
}

bool gpu_context::SetMarker(const char* format, ...)
{
    if (!fProfiling)
        return false;
    va_list arguments;
    va_start(arguments, format);
    LogEvent(true, format, arguments);
    va_end(arguments);
    return true;
}

gpu_event_scope::~gpu_event_scope()
{
    // A scope without a context ends nothing.
    if (fContext)
        fContext->EndEvent();
}

} // namespace NuvexaIF
