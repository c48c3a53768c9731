// Exports the film, beside ffmpeg's plain transcode of the same clips at the same settings, first on all the processors
// that the program may use and then on eight of them. Where the processor time goes is written to standard error.
#include "bench/support/Film.h"
#include "bench/support/Processes.h"
#include "bench/support/Report.h"
#include "bench/support/Usage.h"
#include "libs/core/Text.h"
#include "tests/support/Commands.h"
#include "tests/support/Exporting.h"

#include <cmath>
#include <cstdio>

using namespace nuvexatest;
using tovikcore::Concat;

namespace {

constexpr int kRuns = 5;
constexpr int kPinnedProcessors = 8;
constexpr double kLimit = 1.2;
// Over the transcode's peak.
constexpr double kMemoryAllowance = 150;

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

// What a user would run to transcode the clips with the export's settings, as ffmpeg's arguments. The first clip ends
// with the fade, as it does in the film, and the second follows it.
std::string GetTranscode(const Film& inFilm)
{
    const Path list = inFilm / "transcode.txt";
    if (!exists(list))
        WriteFile(list, "file 'first.mp4'\noutpoint 11\nfile 'second.mp4'\n");
    return Concat("-f concat -safe 0 -i ", Quote(list), " -t 20 -c:v libx264 -preset veryfast -crf 20 -c:a aac ",
                  Quote(inFilm / "transcode.mp4"));
}

void Expect(const Path& inOutput, const char* inWhat)
{
    const double seconds = std::stod(ProbeStream(inOutput, "v", "duration"));
    if (std::stoi(ProbeStream(inOutput, "v", "nb_frames")) != Film::kFrameCount ||
        std::abs(seconds - Film::kFrameCount / Film::kFramesPerSecond) > 0.5 / Film::kFramesPerSecond)
        throw std::runtime_error(Concat(inWhat, " is not as long as the film"));
}

void PrintProfile(const std::string& inCores, const std::map<std::string, double>& inThreadSeconds,
                  const Ended& inTranscode)
{
    std::fprintf(stderr, "Processor time of one export on %s, by thread:\n", inCores.c_str());
    double total = 0;
    for (const auto& [name, seconds] : inThreadSeconds) {
        total += seconds;
        if (seconds >= 0.05)
            std::fprintf(stderr, "    %-32s %5.2f s\n", name.c_str(), seconds);
    }
    std::fprintf(stderr, "    %-32s %5.2f s\n", "all threads", total);
    std::fprintf(stderr, "    %-32s %5.2f s\n", "ffmpeg's transcode, all threads", inTranscode.processorSeconds);
}

// Measures on the processors that this process may use.
void Measure(Report& ioReport)
{
    const int processors = CountProcessors();
    const std::string cores = Concat(processors, processors == 1 ? " core" : " cores");
    const Film film;
    double peakMegabytes = 0;
    std::map<std::string, double> threadSeconds;
    Export(film, [&](float) {
        peakMegabytes = std::max(peakMegabytes, GetUsage().megabytes);
        for (const auto& [name, seconds] : GetThreadSeconds())
            threadSeconds[name] = std::max(threadSeconds[name], seconds);
    });
    Expect(film / "export.mp4", "The export");
    const Ended transcode = RunWatched("ffmpeg -nostdin -v error -y " + GetTranscode(film));
    Expect(film / "transcode.mp4", "The transcode");
    PrintProfile(cores, threadSeconds, transcode);

    ioReport.AtMost(Concat("Export a 20 s 1080p30 document, against ffmpeg's plain transcode, on ", cores),
                    Ratio(Compare(
                        kRuns, [&](int) { Export(film, [](float) {}); }, [&](int) { RunFFmpeg(GetTranscode(film)); })),
                    kLimit);
    ioReport.AtMost(Concat("Peak memory of that export, host and encoder together, on ", cores),
                    {peakMegabytes, " MB", Concat("transcode ", std::lround(transcode.peakMegabytes), " MB")},
                    transcode.peakMegabytes + kMemoryAllowance);
}

} // namespace

int main()
{
    return MeasureHereAndPinned(kPinnedProcessors, Measure);
}
