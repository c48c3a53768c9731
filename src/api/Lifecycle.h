#pragma once

#include "engine/HostNotifier.h"

#include <nuvexaif/Host.h>

// Start-up and shutdown: the one place that knows every module, and connects those that may not know each other.
namespace NuvexaIF {

// Counts an initialisation and answers the engine's handle. The first needs inHost; when it fails, it leaves no engine.
const BindingHeader* InitializeNuvexaIF(const NXHostInfo* inHost, HostCallback inCallback);

// Undoes one initialisation, if there is one. The last ends the engine.
void ShutDownNuvexa();

// Throws when there is no engine, for a request that only the engine could ever answer.
void RequireEngine();

// The process-wide settings, which need no engine and outlast it.
void InitializeLocaleAndConfig(const NXHostInfo& inHost);

} // namespace NuvexaIF
