#pragma once

#include <vector>

namespace nuvexatest {

// A click on every beat over a bass note that changes with every bar of four. It is silent until the start, which
// may be negative.
struct Music {
    int sampleRate = 44100;
    double seconds = 40;
    double start = 0.25;
    double beatSeconds = 0.5;

    std::vector<float> Render() const;
};

} // namespace nuvexatest
