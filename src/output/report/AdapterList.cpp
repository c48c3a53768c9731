/*
 * Turns the machine's adapters and the state of glsupported into elements of the configuration
 * report.
 */
#include "output/report/AdapterList.h"

#include "output/NXDevice.h"
#include "output/report/ReportWriter.h"

namespace NuvexaIF {

void WriteAdapterList(ReportWriter& ioReport, std::span<const platform::GraphicsAdapter> inAdapters)
{
    constexpr uint64_t kMebibyte = 1 << 20;
    ioReport.Write("<Adapters>");
    for (const platform::GraphicsAdapter& adapter : inAdapters) {
        // The std::hex sits after the memory, so that stays a decimal count of whole mebibytes,
        // while the ids and the revision that follow are hexadecimal: 255 is written as ff.
        ioReport.WriteLine("<Adapter videoMemory=\"", adapter.videoMemory / kMebibyte, std::hex, "\" VendorId=\"",
                           adapter.vendorId, "\" DeviceId=\"", adapter.deviceId, "\" SubSysId=\"", adapter.subsystemId,
                           "\" Revision=\"", adapter.revision, "\">", EscapeXMLText(adapter.name), "</Adapter>");
    }
    ioReport.WriteLine("</Adapters>");
}

void WriteEnabledDevices(ReportWriter& ioReport, bool inProbeDirect2D, bool inGPUDevice)
{
    const bool accelerated = glsupported;
    // That device is part of the library, so it is never missing.
    if (inProbeDirect2D || !accelerated)
        ioReport.WriteFlagElement("Direct2DPresent", true);
    // Of the three Enabled flags exactly one is true: without acceleration it is Direct2D,
    // whatever inGPUDevice says.
    ioReport.WriteFlagElement("GPUDeviceEnabled", accelerated && inGPUDevice);
    ioReport.WriteFlagElement("OGLEnabled", accelerated && !inGPUDevice);
    ioReport.WriteFlagElement("Direct2DEnabled", !accelerated);
}

} // namespace NuvexaIF
