/*
 * Supplies the searches, range statistics and window that the analysis shares. The range functions
 * do not check their bounds: both ends must lie inside the curve, with the first no greater than
 * the last where a maximum or median is wanted.
 */
#include "analysis/Curve.h"

#include <algorithm>
#include <cmath>

namespace NuvexaIF {

int FirstMaximum(const Curve& inCurve)
{
    // Of equal values the first wins, so a curve with nothing above 0 answers 0 through its unused
    // entry.
    return static_cast<int>(std::ranges::max_element(inCurve) - inCurve.begin());
}

void NormalizeToPeak(Curve& ioCurve)
{
    const float peak = std::ranges::max(ioCurve);
    // A silent curve stays as it is, since dividing by 0 would fill it with NaN.
    if (peak == 0)
        return;
    for (float& value : ioCurve)
        value /= peak;
}

float RangeSum(const Curve& inCurve, int inFirst, int inLast)
{
    float sum = 0;
    for (int i = inFirst; i <= inLast; ++i)
        sum += inCurve[i];
    return sum;
}

float RangeMaximum(const Curve& inCurve, int inFirst, int inLast)
{
    return *std::max_element(inCurve.begin() + inFirst, inCurve.begin() + inLast + 1);
}

float RangeMedian(const Curve& inCurve, int inFirst, int inLast)
{
    std::vector<float> values(inCurve.begin() + inFirst, inCurve.begin() + inLast + 1);
    std::ranges::sort(values);
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) * 0.5f;
}

float RangeStdDev(const Curve& inCurve, int inFirst, int inLast)
{
    const int count = inLast - inFirst + 1;
    // The divisor below is count - 1, which needs two values.
    if (count < 2)
        return 0;
    const float mean = RangeSum(inCurve, inFirst, inLast) / count;
    float squares = 0;
    for (int i = inFirst; i <= inLast; ++i)
        squares += (inCurve[i] - mean) * (inCurve[i] - mean);
    return std::sqrt(squares / (count - 1));
}

Curve SliceFromIndex(const Curve& inCurve, int inFirst, int inLast)
{
    // Entries 5 to 7 need a size of 4: three values, and the 0 at index 0.
    Curve slice(inLast - inFirst + 2);
    std::copy(inCurve.begin() + inFirst, inCurve.begin() + inLast + 1, slice.begin() + 1);
    return slice;
}

std::vector<float> MakeHannWindow(size_t inSize)
{
    constexpr float kTwoPi = 6.2831855f;
    std::vector<float> window(inSize);
    for (size_t i = 0; i < inSize; ++i)
        window[i] = 0.5f - 0.5f * std::cos(kTwoPi * i / (inSize - 1));
    return window;
}

} // namespace NuvexaIF
