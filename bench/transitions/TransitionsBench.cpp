// How many times faster than real time the transition points of four minutes of music are found, from the request to
// its answer. The aim is 500.
#include "tests/support/Music.h"
#include "tests/support/OpenedClip.h"
#include "tests/support/WaveFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

int main()
{
    using namespace nuvexatest;
    constexpr int kRuns = 5;

    const Music music{.seconds = 240};
    const TemporaryFolder folder;
    WriteWaveFile(folder / "music.wav", music.Render(), music.sampleRate, 2);

    const ScopedEngine engine;
    std::vector<double> seconds;
    for (int run = 0; run < kRuns; ++run) {
        const OpenedClip clip(folder / "music.wav");
        const auto start = std::chrono::steady_clock::now();
        if (clip.GetTransitions("fast").status != kNXTransitionPoints)
            return EXIT_FAILURE;
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::ranges::sort(seconds);
    const double median = seconds[kRuns / 2];
    std::printf("transitions: %.0f ms, %.0f times real time\n", median * 1000, music.seconds / median);
}
