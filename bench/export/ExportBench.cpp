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

// Starting the engine and the encoder is part of the job. The last words run while both still exist.
void Export(const Film& inFilm, const std::function<void()>& inLastWords)
{
    const ExportingEngine engine;
    const ExportSource document(inFilm.GetDocument());
    ExportSession session(engine, document.MakeParams(), inFilm / "export.mp4");
    if (session.Run() != kNXSuccess)
        throw std::runtime_error("The export failed");
    inLastWords();
}

void Transcode(const Film& inFilm)
{
    RunFFmpeg(Concat("-t 10 -i ", Quote(inFilm.GetFirstClip()), " -i ", Quote(inFilm.GetSecondClip()),
                     " -filter_complex concat=n=2:v=1:a=1 -preset veryfast -crf 20 -b:a 192k -ar 44100"
                     " -movflags +faststart ",
                     Quote(inFilm / "transcode.mp4")));
}

void PrintProfile()
{
    std::fputs("Processor time of one export, without the codecs' threads that have ended:\n", stderr);
    for (const auto& [name, seconds] : GetThreadSeconds()) {
        if (seconds >= 0.05)
            std::fprintf(stderr, "    %-32s %5.2f s\n", name.c_str(), seconds);
    }
}

} // namespace

int main()
{
    const Film film;
    double peakMegabytes = 0;
    Export(film, [&] {
        peakMegabytes = GetUsage().peakMegabytes;
        PrintProfile();
    });
    if (std::stoi(ProbeStream(film / "export.mp4", "v", "nb_frames")) != Film::kFrameCount)
        throw std::runtime_error("The export is not as long as the film");

    Report report;
    report.AtMost("Export a 20 s 1080p30 document, against ffmpeg's plain transcode",
                  Ratio(Compare(
                      kRuns, [&](int) { Export(film, [] {}); }, [&](int) { Transcode(film); })),
                  1.4);
    report.AtMost("Peak memory of that export, host and encoder together", {peakMegabytes, " MB"}, 900);
    return report.GetExitCode();
}
