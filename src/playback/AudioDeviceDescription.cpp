/*
 * Reports the current audio device, or just a placeholder name when there is none.
 */
#include "playback/AudioDeviceDescription.h"

#include "libs/audiodevice/AudioDevice.h"
#include "output/report/ReportWriter.h"

namespace NuvexaIF {

void WriteAudioDeviceDescription(ReportWriter& ioReport)
{
    const std::optional<tovikaudiodevice::AudioDevice> device = tovikaudiodevice::GetCurrentDevice();
    ioReport.WriteTextElement("AudioDeviceName", device ? device->name : "Not Available");
    if (!device)
        return;
    ioReport.WriteNumberElement("AudioDeviceNumberOfChannels", device->channelCount);
    // WriteNumberElement would force the rate into an integer; joined as markup, it is formatted
    // in its own type.
    ioReport.WriteLine("<AudioDeviceSampleRate>", device->sampleRate, "</AudioDeviceSampleRate>");
    ioReport.WriteNumberElement("AudioDeviceIOBlockSize", device->ioBlockSize);
}

} // namespace NuvexaIF
