// Exports the film, beside ffmpeg's plain transcode of the same clips at the same settings. Where the processor time
// goes is written to standard error.
#include "bench/support/Film.h"
#include "bench/support/Report.h"
#include "bench/support/Usage.h"
#include "libs/core/Text.h"
#include "tests/support/Commands.h"
#include "tests/support/Exporting.h"

#include <cstdio>

using namespace nuvexatest;
using tovikcore::Concat;

namespace {

constexpr int kRuns = 5;

// Starting the engine and the encoder is part of the job. The observer is called at every report of progress.
void Export(const Film& inFilm, const std::function<void(float inProgress)>& inObserver)
{
    const ExportingEngine engine;
    const ExportSource document(inFilm.GetDocument());
    ExportSession session(engine, document.MakeParams(), inFilm / "export.mp4");
    NXRunRenderSession(session.GetHandle());
    for (float progress = 0; progress < 1;)
        inObserver(progress = session.GetEvents().progress.Take());
    if (session.GetEvents().ends.Take() != kNXSuccess)
        throw std::runtime_error("The export failed");
}

void Transcode(const Film& inFilm)
{
    RunFFmpeg(Concat("-t 10 -i ", Quote(inFilm.GetFirstClip()), " -i ", Quote(inFilm.GetSecondClip()),
                     " -filter_complex concat=n=2:v=1:a=1 -preset veryfast -crf 20 -b:a 192k -ar 44100"
                     " -movflags +faststart ",
                     Quote(inFilm / "transcode.mp4")));
}

void PrintProfile(const std::map<std::string, double>& inThreadSeconds)
{
    std::fputs("Processor time of one export, by thread:\n", stderr);
    for (const auto& [name, seconds] : inThreadSeconds) {
        if (seconds >= 0.05)
            std::fprintf(stderr, "    %-32s %5.2f s\n", name.c_str(), seconds);
    }
}

} // namespace

int main()
{
    const Film film;
    double peakMegabytes = 0;
    std::map<std::string, double> threadSeconds;
    Export(film, [&](float) {
        peakMegabytes = std::max(peakMegabytes, GetUsage().megabytes);
        for (const auto& [name, seconds] : GetThreadSeconds())
            threadSeconds[name] = std::max(threadSeconds[name], seconds);
    });
    PrintProfile(threadSeconds);
    if (std::stoi(ProbeStream(film / "export.mp4", "v", "nb_frames")) != Film::kFrameCount)
        throw std::runtime_error("The export is not as long as the film");

    Report report;
    report.AtMost("Export a 20 s 1080p30 document, against ffmpeg's plain transcode",
                  Ratio(Compare(
                      kRuns, [&](int) { Export(film, [](float) {}); }, [&](int) { Transcode(film); })),
                  1.4);
    report.AtMost("Peak memory of that export, host and encoder together", {peakMegabytes, " MB"}, 900);
    return report.GetExitCode();
}
