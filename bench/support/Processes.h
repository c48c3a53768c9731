#pragma once

#include <functional>
#include <string>

namespace nuvexatest {

// The processors that this process may use.
int CountProcessors();

// Runs this program again, with no arguments, on the first inCount processors that this process may use, and answers
// its exit code. Every thread and process that it starts is held to them. Its output joins this one's.
int RunSelfPinned(int inCount);

class Report;

// Measures on the processors that this process may use, and where they are more than inCount, on the first inCount of
// them too, in this program run again. Answers the exit code for both.
int MeasureHereAndPinned(int inCount, const std::function<void(Report&)>& inMeasure);

struct Ended {
    double peakMegabytes;    // Resident, as GetUsage counts it, sampled every 20 ms while it ran.
    double processorSeconds; // Of all its threads.
};

// Runs the program that the shell command names, in place of the shell, and waits for it. Its standard output goes to
// standard error. Throws when it fails.
Ended RunWatched(const std::string& inShellCommand);

} // namespace nuvexatest
