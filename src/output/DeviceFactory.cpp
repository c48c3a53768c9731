#include "output/DeviceFactory.h"

#include "output/direct2d/NXD2DDevice.h"
#include "output/opengl/NXOpenGLDevice.h"

namespace NuvexaIF {

std::shared_ptr<NXDevice> CreateOutputDevice(NXDeviceKind inKind, bool inHeadsUpDisplay,
                                             const NXPlayerOptions& inOptions)
{
    std::shared_ptr<NXDevice> device;
    if (inKind == NXDeviceKind::kDirect2D || !glsupported)
        device = std::make_shared<NXD2DDevice>(inOptions);
    else
        device = std::make_shared<NXOpenGLDevice>(inOptions);
    device->SetHeadsUpDisplay(inHeadsUpDisplay);
    return device;
}

} // namespace NuvexaIF
