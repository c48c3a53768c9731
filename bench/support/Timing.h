#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace nuvexatest {

// By the clock on the wall.
inline double Milliseconds(const std::function<void()>& inWork)
{
    const auto start = std::chrono::steady_clock::now();
    inWork();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> inValues)
{
    std::ranges::sort(inValues);
    return inValues.at(inValues.size() / 2);
}

inline double MedianMilliseconds(int inRuns, const std::function<void()>& inWork)
{
    std::vector<double> times(inRuns);
    std::ranges::generate(times, [&] { return Milliseconds(inWork); });
    return Median(times);
}

// Medians over the runs; the first two in milliseconds.
struct Comparison {
    double measured;
    double reference;
    double ratio;
};

// The two take turns, so that a busy machine slows both. Each is told the number of the run.
inline Comparison Compare(int inRuns, const std::function<void(int)>& inMeasured,
                          const std::function<void(int)>& inReference)
{
    std::vector<double> measured, reference, ratios;
    for (int run = 0; run < inRuns; ++run) {
        measured.push_back(Milliseconds([&] { inMeasured(run); }));
        reference.push_back(Milliseconds([&] { inReference(run); }));
        ratios.push_back(measured.back() / reference.back());
    }
    return {Median(measured), Median(reference), Median(ratios)};
}

} // namespace nuvexatest
