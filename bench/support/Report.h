#pragma once

#include "bench/support/Timing.h"

#include <cstdlib>
#include <string>

namespace nuvexatest {

struct Figure {
    double value;
    std::string unit = {};   // Follows the value and its limit, with its own space if it wants one.
    std::string origin = {}; // What the value was worked out from.
};

// "1.25× (500 ms / 400 ms)"
Figure Ratio(double inMeasured, double inReference, const std::string& inUnit);
Figure Ratio(const Comparison& inComparison);

// Prints rows of the Markdown table that scripts/bench begins: job, figure, limit, result. Nothing else may go to a
// benchmark's standard output.
class Report {
public:
    void AtMost(const std::string& inJob, const Figure& inFigure, double inLimit);
    void AtLeast(const std::string& inJob, const Figure& inFigure, double inLimit);
    // A figure that has no limit.
    void Note(const std::string& inJob, const Figure& inFigure) const;

    int GetExitCode() const { return mHasFailed ? EXIT_FAILURE : EXIT_SUCCESS; }

private:
    void Judge(const std::string& inJob, const Figure& inFigure, const char* inRelation, double inLimit, bool inIsMet);

    bool mHasFailed = false;
};

} // namespace nuvexatest
