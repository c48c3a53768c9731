/*
 * Sets up a temporary Direct3D 11 device, copies its capabilities into the report and releases its
 * resources again.
 */
#include "output/d3d11/GPUDeviceInfo.h"

#include "GPUDevice/device/gpu_caps.h"
#include "output/DeviceFactory.h"
#include "output/d3d11/NXGPUDevice.h"
#include "output/report/ReportWriter.h"

namespace NuvexaIF {

void WriteGPUDeviceInfo(ReportWriter& ioReport)
{
    // The zeros name no window, which keeps the device off screen.
    NXPlayerOptions options{};
    options.useDirect3D11 = true;
    // The factory answers the general device type, so the cast tells whether it really made a
    // Direct3D 11 device; a null answer fails the cast too.
    const auto device =
        std::dynamic_pointer_cast<NXGPUDevice>(CreateOutputDevice(NXDeviceKind::kOpenGL, false, options, false));
    if (!device) {
        ioReport.WriteTextElement("GPUDevice", "not available");
        return;
    }

    // Called directly and not posted, since this already runs on the render thread.
    device->DoAsynchronousSetup();
    const gpu_caps* const caps = device->GetCaps();
    if (!caps) {
        glsupported = false;
        return;
    }
    ioReport.WriteTextElement("GPUDevice", "D3D");
    ioReport.WriteTextElement("Vendor", caps->fVendor.Text());
    ioReport.WriteTextElement("Renderer", caps->fRenderer.Text());
    ioReport.WriteTextElement("Version", caps->fVersion.Text());
    ioReport.WriteTextElement("ShaderModel", caps->fShaderModel.Text());
    ioReport.WriteNumberElement("VendorID", caps->fVendorId);
    ioReport.WriteNumberElement("CardID", caps->fCardId);
    ioReport.WriteNumberElement("MaxTexture2DSize", caps->fMaxTexture2DSize);
    device->ReleaseResources();
}

} // namespace NuvexaIF
