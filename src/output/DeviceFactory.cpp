/*
 * Picks the class of output device from the requested kind, the player's options and glsupported,
 * then sets its heads-up display flag.
 */
#include "output/DeviceFactory.h"

#include "output/d3d11/NXGPUDevice.h"
#include "output/direct2d/NXD2DDevice.h"
#include "output/opengl/NXOpenGLDevice.h"

namespace NuvexaIF {

std::shared_ptr<NXDevice> CreateOutputDevice(NXDeviceKind inKind, bool inHeadsUpDisplay,
                                             const NXPlayerOptions& inOptions, bool inPerformanceTimers)
{
    std::shared_ptr<NXDevice> device;
    // Tested first, so once glsupported is clear even a request for Direct3D 11 yields a Direct2D
    // device.
    if (inKind == NXDeviceKind::kDirect2D || !glsupported)
        device = std::make_shared<NXD2DDevice>(inOptions);
    else if (inKind == NXDeviceKind::kDirect3D11 || inOptions.useDirect3D11)
        device = std::make_shared<NXGPUDevice>(inOptions, inPerformanceTimers);
    else
        device = std::make_shared<NXOpenGLDevice>(inOptions, inPerformanceTimers);
    device->SetHeadsUpDisplay(inHeadsUpDisplay);
    return device;
}

} // namespace NuvexaIF
