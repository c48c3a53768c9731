// How many times faster than real time the transition points of four minutes of music are found, from the request to
// its answer.
#include "bench/support/Report.h"
#include "tests/support/Music.h"
#include "tests/support/OpenedClip.h"
#include "tests/support/WaveFile.h"

int main()
{
    using namespace nuvexatest;
    constexpr int kRuns = 5;

    const Music music{.seconds = 240};
    const TemporaryFolder folder;
    WriteWaveFile(folder / "music.wav", music.Render(), music.sampleRate, 2);

    const ScopedEngine engine;
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const OpenedClip clip(folder / "music.wav");
        times.push_back(Milliseconds([&] {
            if (clip.GetTransitions("fast").status != kNXTransitionPoints)
                throw std::runtime_error("The analysis failed");
        }));
    }

    Report report;
    report.AtLeast("Find the transition points of four minutes of music",
                   {1000 * music.seconds / Median(times), "× real time"}, 500);
    return report.GetExitCode();
}
