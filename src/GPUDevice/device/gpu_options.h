#pragma once

#include "GPUDevice/device/gpu_feature_level.h"

namespace NuvexaIF {

// What a client asks of a device before it starts.
struct gpu_options {
    bool fDoProfiling = false;
    bool fEventsAsMarkers = false;
    bool fVerbose = false; // dumps at start-up, and a line for each resource made or destroyed
    bool fVerboseReflect = false;
    bool fUseSoftwareRenderer = false;
    bool fVsync = true;
    bool fBackbufferBGRA = false;
    bool fNoSwapChain = false;
    bool fCompileShadersDebug = false;
    bool fPrintShaderSourceOnError = false;
    gpu_feature_level fMinLevel = gpu_feature_level::Level9_3;
    gpu_feature_level fMaxLevel = gpu_feature_level::Level11_1;
};

} // namespace NuvexaIF
