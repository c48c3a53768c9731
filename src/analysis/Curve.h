#pragma once

#include <complex>
#include <vector>

namespace NuvexaIF {

// A run of values, one per frame, lag, bin or beat, counted from 1. Index 0 holds 0 and takes part in every search for
// a maximum, so that the answer 0 means "nothing above zero".
using Curve = std::vector<float>;

// The length of an analysis frame. Frames become seconds at this rate whatever the clip's own.
inline constexpr double kWindowSeconds = 1024.0 / 44100.0;
inline constexpr float kFrameSeconds = static_cast<float>(kWindowSeconds);

// Keeps logarithms and quotients of powers finite.
inline constexpr float kSmallestPower = 2.220446e-16f;

inline int LastIndex(const Curve& inCurve)
{
    return static_cast<int>(inCurve.size()) - 1;
}

// The squared magnitude of a bin. Samples that are not finite, or absurdly loud, count as silence.
inline float BinPower(std::complex<float> inBin)
{
    const float power = inBin.real() * inBin.real() + inBin.imag() * inBin.imag();
    return power < 1e30f ? power : 0.0f;
}

// The lowest index that holds the largest value.
int FirstMaximum(const Curve& inCurve);

// Scales the largest value to 1, unless it is 0.
void NormalizeToPeak(Curve& ioCurve);

// These take both ends of the range.
float RangeSum(const Curve& inCurve, int inFirst, int inLast);
float RangeMaximum(const Curve& inCurve, int inFirst, int inLast);
float RangeMedian(const Curve& inCurve, int inFirst, int inLast);
float RangeStdDev(const Curve& inCurve, int inFirst, int inLast);

// The range as a curve of its own.
Curve SliceFromIndex(const Curve& inCurve, int inFirst, int inLast);

// The symmetric Hann window.
std::vector<float> MakeHannWindow(size_t inSize);

} // namespace NuvexaIF
