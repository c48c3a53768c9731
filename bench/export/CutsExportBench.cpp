// Exports forty cuts of one second, each from a 1080p file of its own, at 640x360. An export passes such clips faster
// than they play, so what the decoders it has left behind hold decides its memory.
#include "bench/support/Report.h"
#include "bench/support/Segments.h"
#include "bench/support/Usage.h"
#include "tests/support/Commands.h"
#include "tests/support/Exporting.h"

using namespace nuvexatest;

namespace {

constexpr int kCutCount = 40;

} // namespace

int main()
{
    const TemporaryFolder folder;
    const ExportingEngine engine;
    const Path clip = MakeMedia("cut.mp4", "-f lavfi -i testsrc2=s=1920x1080:r=30:d=2 -f lavfi -i sine=r=48000:d=2 "
                                           "-ac 2 -preset veryfast");
    const ExportSource document(WriteSegmentDocument(folder, clip, kCutCount, 1));
    ExportSession session(engine, document.MakeParams(), folder / "cuts.mp4");
    NXRunRenderSession(session.GetHandle());
    double peakMegabytes = 0;
    while (session.GetEvents().progress.Take() < 1)
        peakMegabytes = std::max(peakMegabytes, GetUsage().megabytes);
    if (session.GetEvents().ends.Take() != kNXSuccess)
        throw std::runtime_error("The export failed");

    Report report;
    report.AtMost("Export 40 one-second cuts of 1080p files at 640x360: peak memory, host and encoder",
                  {peakMegabytes, " MB"}, 900);
    return report.GetExitCode();
}
