#pragma once

#include "analysis/Curve.h"

#include <span>

namespace NuvexaIF {

// Sums a spectrum into bands as the ear hears them: A-weighted, and one equivalent rectangular bandwidth wide.
class ErbBands {
public:
    // What a silent band holds: 0 dB to the onset curves.
    static constexpr float kEnergyFloor = 1e-6f;

    ErbBands() = default;
    ErbBands(double inSampleRate, int inBinCount);

    int GetBandCount() const { return static_cast<int>(mBandEdges.size()) - 1; }

    // The energy of each band. The powers are divided by the scale. The top band is always silent.
    Curve Sum(std::span<const std::complex<float>> inBins, float inScale) const;

private:
    std::vector<int> mBandEdges; // Where each band starts, with bins counted from 1.
    Curve mBinWeights;           // Entry k + 1 is the power gain of bin k.
};

} // namespace NuvexaIF
