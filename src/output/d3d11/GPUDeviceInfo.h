#pragma once

namespace NuvexaIF {

class ReportWriter;

// The report's Direct3D 11 elements, learnt from a device that is set up off screen for the purpose. Clears
// glsupported when that fails. Runs on the surface render thread.
void WriteGPUDeviceInfo(ReportWriter& ioReport);

} // namespace NuvexaIF
