#pragma once

#include "analysis/Curve.h"

#include <optional>
#include <string_view>

namespace NuvexaIF {

// The bar lengths, in frames, that a speed preset allows.
struct BarRange {
    int shortest;
    int longest;
};

// Nothing unless the name is exactly "slow", "medium", "fast", "veryFast" or "veryVeryFast".
std::optional<BarRange> FindBarRange(std::string_view inSpeed);

struct BarEstimate {
    int period; // In frames. A beat is a quarter of it, whatever the meter.
    int meter;  // Beats from one downbeat to the next: 3, 4 or 6.
};

// The bar length whose multiples and quarters best repeat in the onset curve. Nothing when none does.
std::optional<BarEstimate> EstimateBarPeriod(const Curve& inOnsets, BarRange inRange);

} // namespace NuvexaIF
