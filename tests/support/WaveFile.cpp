/*
 * Writes the samples as raw 32-bit floats to a temporary file, from which ffmpeg, told the format
 * and rate that raw data cannot state, makes the WAV file.
 */
#include "tests/support/WaveFile.h"

#include "libs/core/Text.h"
#include "tests/support/Commands.h"

namespace nuvexatest {

void WriteWaveFile(const Path& inPath, std::span<const float> inSignal, int inSampleRate, int inChannels)
{
    const TemporaryFolder folder;
    WriteFile(folder / "signal", {reinterpret_cast<const char*>(inSignal.data()), inSignal.size_bytes()});
    RunFFmpeg(tovikcore::Concat("-f f32le -ar ", inSampleRate, " -i ", Quote(folder / "signal"), " -ac ", inChannels,
                                " ", Quote(inPath)));
}

} // namespace nuvexatest
