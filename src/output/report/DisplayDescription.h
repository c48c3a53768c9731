#pragma once

#include <nuvexaif/Status.h>

#include <functional>

namespace NuvexaIF {

class ReportWriter;

struct DisplayDescriptionRequest {
    bool probeDirect2D = false; // say whether that device is there even while it is not needed
    bool gpuDevice = false;     // describe Direct3D 11 in place of OpenGL
    std::function<void(ReportWriter&)> writeAudioDevice;
};

// Describes this machine's sound and graphics as XML, and calls the host with it before returning: on the calling
// thread and with nothing locked, so that the callback may draw. Finding the graphics unusable clears glsupported.
void RequestDisplayDescription(NXResultCallback inCallback, void* inRefcon, const DisplayDescriptionRequest& inRequest);

} // namespace NuvexaIF
