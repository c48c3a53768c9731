#pragma once

#include "platform/glcontext/GraphicsAdapter.h"

#include <span>

namespace NuvexaIF {

class ReportWriter;

void WriteAdapterList(ReportWriter& ioReport, std::span<const platform::GraphicsAdapter> inAdapters);

// Which device a new accelerated player would get, asking for Direct3D 11 or not.
void WriteEnabledDevices(ReportWriter& ioReport, bool inProbeDirect2D, bool inGPUDevice);

} // namespace NuvexaIF
