/*
 * Turns measured figures into rows of a Markdown table and remembers whether a limit was missed.
 * Figures with a limit go through Judge, which prints the verdict and keeps the failure for the
 * exit code. Notes are only printed.
 */
#include "bench/support/Report.h"

#include "libs/core/Text.h"

#include <iomanip>
#include <iostream>
#include <sstream>

namespace nuvexatest {
namespace {

using tovikcore::Concat;

// Three significant digits, but never an exponent.
std::string Format(double inValue, const std::string& inUnit)
{
    std::ostringstream text;
    // From 100 on, three digits in the default format could turn 1234 into 1.23e+03, so whole
    // numbers are printed instead. Below that, 12.345 becomes 12.3.
    if (inValue >= 100)
        text << std::fixed << std::setprecision(0);
    else
        text << std::setprecision(3);
    text << inValue << inUnit;
    return text.str();
}

void PrintRow(const std::string& inJob, const Figure& inFigure, const std::string& inLimit, const char* inResult)
{
    std::cout << "| " << inJob << " | " << Format(inFigure.value, inFigure.unit)
              << (inFigure.origin.empty() ? "" : Concat(" (", inFigure.origin, ")")) << " | " << inLimit << " | "
              << inResult << " |" << std::endl;
}

} // namespace

Figure Ratio(double inMeasured, double inReference, const std::string& inUnit)
{
    return {inMeasured / inReference, "×", Concat(Format(inMeasured, inUnit), " / ", Format(inReference, inUnit))};
}

Figure Ratio(const Comparison& inComparison)
{
    Figure figure = Ratio(inComparison.measured, inComparison.reference, " ms");
    // The median of the runs' own ratios replaces the quotient of the medians, and the two can
    // differ. Runs of 10/10, 20/20 and 30/10 ms have medians of 20 and 10, yet the ratio shown is
    // 1.
    figure.value = inComparison.ratio;
    return figure;
}

void Report::AtMost(const std::string& inJob, const Figure& inFigure, double inLimit)
{
    Judge(inJob, inFigure, "≤ ", inLimit, inFigure.value <= inLimit);
}

void Report::AtLeast(const std::string& inJob, const Figure& inFigure, double inLimit)
{
    Judge(inJob, inFigure, "≥ ", inLimit, inFigure.value >= inLimit);
}

void Report::Note(const std::string& inJob, const Figure& inFigure) const
{
    PrintRow(inJob, inFigure, "", "");
}

void Report::Judge(const std::string& inJob, const Figure& inFigure, const char* inRelation, double inLimit,
                   bool inIsMet)
{
    PrintRow(inJob, inFigure, inRelation + Format(inLimit, inFigure.unit), inIsMet ? "pass" : "**fail**");
    // Once set it stays set, so a later pass cannot hide a failure.
    mHasFailed |= !inIsMet;
}

} // namespace nuvexatest
