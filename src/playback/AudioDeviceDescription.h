#pragma once

namespace NuvexaIF {

class ReportWriter;

// The audio device's block of the configuration report.
void WriteAudioDeviceDescription(ReportWriter& ioReport);

} // namespace NuvexaIF
