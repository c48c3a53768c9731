/*
 * Renders the test music sample by sample, as a sum of a bass sine and a decaying click.
 */
#include "tests/support/Music.h"

#include <cmath>
#include <numbers>

namespace nuvexatest {

std::vector<float> Music::Render() const
{
    constexpr double kNotes[] = {130.81, 174.61, 196, 146.83};
    constexpr double kTurn = 2 * std::numbers::pi;

    std::vector<float> samples(std::llround(seconds * sampleRate));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double time = double(i) / sampleRate - start;
        if (time < 0)
            continue;
        const double sinceBeat = std::fmod(time, beatSeconds);
        double click = 0;
        for (const double frequency : {1000, 3000, 6000})
            click += std::sin(kTurn * frequency * sinceBeat);
        // Bars of four beats step through the notes and start over: at 0.5 seconds a beat, time 5
        // lies in bar 2, which plays 196 Hz.
        const double note = kNotes[static_cast<size_t>(time / (4 * beatSeconds)) % std::size(kNotes)];
        // The three click sines share 0.5, so the sum stays within 0.8 and cannot clip. The click
        // has faded to a twentieth after 0.05 seconds.
        samples[i] = float(0.3 * std::sin(kTurn * note * time) + 0.5 / 3 * std::exp(-60 * sinceBeat) * click);
    }
    return samples;
}

} // namespace nuvexatest
