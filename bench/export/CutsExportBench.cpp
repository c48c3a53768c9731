// Exports forty cuts of one second, each from a 1080p file of its own, at 640x360. An export passes such clips faster
// than they play, so what the decoders it has left behind hold decides its memory.
#include "bench/support/Report.h"
#include "bench/support/Usage.h"
#include "libs/core/Text.h"
#include "tests/support/Commands.h"
#include "tests/support/Exporting.h"

using namespace nuvexatest;
using tovikcore::Concat;

namespace {

constexpr int kCutCount = 40;

Path WriteDocument(const TemporaryFolder& inFolder)
{
    const Path clip = MakeMedia("cut.mp4", "-f lavfi -i testsrc2=s=1920x1080:r=30:d=2 -f lavfi -i sine=r=48000:d=2 "
                                           "-ac 2 -preset veryfast");
    std::string text = R"({"bounds": {"width": 640, "height": 360},
        "layertree_map": {"00000000-0000-4000-8000-000000000001": {
            "bounds": {"width": "$width", "height": "$height"}, "position": {"x": "$centerX", "y": "$centerY"},
            "contents": {"type": "video", "asset": "CLIP"}}},
        "section": {"segments": [)";
    for (int i = 0; i < kCutCount; ++i) {
        copy(clip, inFolder / Concat(i, ".mp4"));
        text += Concat(i ? "," : "", R"({"beginTime": )", i, R"(, "duration": 1,)",
                       R"( "layerTree": "00000000-0000-4000-8000-000000000001", "parameters": {"CLIP": ")", i,
                       R"(.mp4"}})");
    }
    WriteFile(inFolder / "cuts.json", text + "]}}");
    return inFolder / "cuts.json";
}

} // namespace

int main()
{
    const TemporaryFolder folder;
    const ExportingEngine engine;
    const ExportSource document(WriteDocument(folder));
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
