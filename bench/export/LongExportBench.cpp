// Exports ten minutes in 200 segments at 640x360, and holds the last minute against the one after the first.
#include "bench/support/Report.h"
#include "bench/support/Segments.h"
#include "bench/support/Usage.h"
#include "libs/core/Text.h"
#include "tests/support/Commands.h"
#include "tests/support/Exporting.h"

#include <array>

using namespace nuvexatest;
using tovikcore::Concat;

namespace {

constexpr int kMinutes = 10;
constexpr int kSegmentCount = 200;
// 600 s / 200 = 3 s, which the 4 s clip covers. The division is in whole numbers, so a segment
// count that does not divide 600 would make the document shorter than ten minutes.
constexpr int kSegmentSeconds = 60 * kMinutes / kSegmentCount;
constexpr int kFrameCount = 60 * kMinutes * 30;
// Two measurements of the same thing differ by this much.
constexpr double kNoise = 1.1;

// One value of each for every report of progress.
struct Minute {
    std::vector<double> millisecondsPerFrame;
    std::vector<double> megabytes;
    std::vector<double> descriptors;
};

// Sorts what each report of progress shows into the minute of the film that the export has
// reached. The report that brings progress to 1 ends the loop unrecorded, which keeps the index
// below kMinutes.
std::array<Minute, kMinutes> Watch(ExportSession& ioSession)
{
    std::array<Minute, kMinutes> minutes;
    auto last = std::chrono::steady_clock::now();
    for (float done = 0, progress; (progress = ioSession.GetEvents().progress.Take()) < 1; done = progress) {
        const auto now = std::chrono::steady_clock::now();
        // The exchange also stores this report's time as the start of the next interval.
        const std::chrono::duration<double, std::milli> time = now - std::exchange(last, now);
        const Usage usage = GetUsage();
        // Progress of 0.95 gives 9.5, cut to 9, the last minute.
        Minute& minute = minutes[static_cast<size_t>(progress * kMinutes)];
        // Reports may cover different numbers of frames, so the time is spread over them: from
        // 0.500 to 0.501 is 18 of the 18,000 frames, and 90 ms for those makes 5 ms each.
        minute.millisecondsPerFrame.push_back(time.count() / ((progress - done) * kFrameCount));
        minute.megabytes.push_back(usage.megabytes);
        minute.descriptors.push_back(usage.descriptors);
    }
    return minutes;
}

} // namespace

int main()
{
    const TemporaryFolder folder;
    const ExportingEngine engine;
    const Path clip = MakeMedia("segment.mp4", "-f lavfi -i testsrc2=s=640x360:r=30:d=4 -f lavfi -i sine=r=48000:d=4 "
                                               "-ac 2 -preset veryfast");
    // Every segment fades in over the one before.
    const ExportSource document(
        WriteSegmentDocument(folder, clip, kSegmentCount, kSegmentSeconds,
                             R"(, "transition": {"type": "fade", "subtype": "in", "duration": 0.5})"));
    ExportSession session(engine, document.MakeParams(), folder / "long.mp4");
    NXRunRenderSession(session.GetHandle());
    const auto minutes = Watch(session);
    if (session.GetEvents().ends.Take() != kNXSuccess)
        throw std::runtime_error("The export failed");

    Report report;
    // Medians keep a few slow reports from deciding the outcome. With 5 ms per frame in the second
    // minute, the last may take 5.5 ms.
    const auto judge = [&](const char* inName, std::vector<double> Minute::*inValues, const char* inUnit) {
        report.AtMost(Concat("Export 10 minutes in 200 segments, last minute against second: ", inName),
                      Ratio(Median(minutes.back().*inValues), Median(minutes[1].*inValues), inUnit), kNoise);
    };
    judge("time per frame", &Minute::millisecondsPerFrame, " ms");
    judge("memory", &Minute::megabytes, " MB");
    // A descriptor left open by every segment would add about 20 a minute and show here.
    judge("open descriptors", &Minute::descriptors, "");
    return report.GetExitCode();
}
