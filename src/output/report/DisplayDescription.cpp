/*
 * Assembles the configuration report in one ReportWriter that is filled in turn: the head, with
 * the sound device and the build, on the calling thread, then the graphics part through the
 * surface render executor. The finished text goes to the callback.
 */
#include "output/report/DisplayDescription.h"

#include "engine/Notifications.h"
#include "engine/NuvexaIF.h"
#include "output/SurfaceRenderThread.h"
#include "output/d3d11/GPUDeviceInfo.h"
#include "output/opengl/GLStartup.h"
#include "output/report/AdapterList.h"
#include "output/report/ReportWriter.h"

namespace NuvexaIF {
namespace {

void WriteConfigurationHead(ReportWriter& ioReport, const DisplayDescriptionRequest& inRequest)
{
    ioReport.WriteLine("<configuration>");
    inRequest.writeAudioDevice(ioReport);
    const std::u16string build = NuvexaIF::GetFileServerBuildString();
    ioReport.WriteTextElement("Build", build.empty() ? "Uninitialized" : tovikcore::UTF16to8(build));
}

void WriteGraphics(ReportWriter& ioReport, const DisplayDescriptionRequest& inRequest)
{
    // The description has to come first: it may clear glsupported, which WriteEnabledDevices
    // reads.
    if (inRequest.gpuDevice)
        WriteGPUDeviceInfo(ioReport);
    else
        WriteOpenGLInfo(ioReport);
    WriteAdapterList(ioReport, platform::EnumerateAdapters());
    WriteEnabledDevices(ioReport, inRequest.probeDirect2D, inRequest.gpuDevice);
}

} // namespace

void RequestDisplayDescription(NXResultCallback inCallback, void* inRefcon, const DisplayDescriptionRequest& inRequest)
{
    ReportWriter report;
    // A sound server can be slow to answer, and frames should not wait for it.
    WriteConfigurationHead(report, inRequest);
    // The wait keeps the captured references valid and the report in order, as the closing tag
    // must follow the graphics.
    GetSurfaceRenderExecutor().PostAndWait([&] { WriteGraphics(report, inRequest); });
    report.WriteLine("</configuration>");
    SendDisplayDescription(inCallback, inRefcon, report.GetText());
}

} // namespace NuvexaIF
