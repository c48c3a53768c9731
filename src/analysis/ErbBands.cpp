/*
 * Splits the bins of a spectrum into bands of equal width on the ERB scale and adds up their
 * weighted power. The constructor works out the band edges and the gain of each bin once, so that
 * summing a frame needs no logarithms or powers.
 */
#include "analysis/ErbBands.h"

#include <algorithm>
#include <cmath>

namespace NuvexaIF {
namespace {

// The ERB number of a frequency f is kErbScale * log10(kErbSlope * f + 1).
constexpr double kErbScale = 21.4;
constexpr double kErbSlope = 0.00437;

constexpr double Square(double inValue)
{
    return inValue * inValue;
}

// The squared A-weighting response of IEC 61672, 0 dB at 1 kHz.
double AWeighting(double inFrequency)
{
    const double q = Square(inFrequency);
    return Square(Square(q)) * 3.5041384e16 /
           (Square(q + Square(20.598997)) * (q + Square(107.65265)) * (q + Square(737.86223)) *
            Square(q + Square(12194.217)));
}

} // namespace

ErbBands::ErbBands(double inSampleRate, int inBinCount) : mBinWeights(inBinCount + 1)
{
    // At 44100 Hz the scale reaches 42.55 at half the sample rate, which makes 42 bands.
    const int bandCount = static_cast<int>(kErbScale * std::log10(kErbSlope * inSampleRate * 0.5 + 1));
    mBandEdges.resize(bandCount + 1);
    for (int band = 1; band < bandCount; ++band) {
        // The ERB formula solved for the frequency: band 1 starts near 26 Hz.
        const auto frequency = static_cast<float>((std::pow(10.0, band / kErbScale) - 1) / kErbSlope);
        mBandEdges[band] = static_cast<int>(2 * frequency * inBinCount / inSampleRate + 0.5);
    }
    mBandEdges[bandCount] = inBinCount - 1;

    for (int bin = 0; bin < inBinCount; ++bin)
        mBinWeights[bin + 1] = static_cast<float>(AWeighting(bin * inSampleRate / (2.0 * inBinCount)));
}

Curve ErbBands::Sum(std::span<const std::complex<float>> inBins, float inScale) const
{
    Curve bands(mBandEdges.size());
    for (int band = 1; band < GetBandCount(); ++band) {
        float energy = 0;
        // Edges count bins from 1, hence k - 1. Low bands can round to the same edge; such a band
        // sums nothing and gets the floor.
        for (int k = mBandEdges[band]; k < mBandEdges[band + 1]; ++k)
            energy += (2 * (BinPower(inBins[k - 1]) / inScale) + kSmallestPower) * mBinWeights[k];
        bands[band] = std::max(energy, kEnergyFloor);
    }
    bands.back() = kEnergyFloor;
    return bands;
}

} // namespace NuvexaIF
