/*
 * Computes with rational times in 128 bits and brings the results back to 64. Each operation
 * passes its operands through Widen, which normalises them, and its raw result through Reduce,
 * which raises the errors for a zero denominator and, through Narrow, for overflow. The archive
 * functions turn a time into fixed-width text and back; only writing normalises.
 */
#include "engine/TimeArithmetic.h"

#include "libs/core/ErrorManager.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace NuvexaIF {

namespace {

// Holds the sum of any two products of a numerator and a normalised denominator.
using Wide = __int128;

constexpr size_t kDigitsPerWord = 16;
constexpr int kBitsPerDigit = 4;

Wide GreatestCommonDivisor(Wide inA, Wide inB)
{
    while (inB != 0)
        inA = std::exchange(inB, inA % inB);
    // The remainder takes the dividend's sign, so the last value may be negative.
    return inA < 0 ? -inA : inA;
}

int64_t Narrow(Wide inValue)
{
    // Even normalising can fail here: 1 over the lowest int64_t would need the denominator 2^63.
    if (inValue < std::numeric_limits<int64_t>::min() || inValue > std::numeric_limits<int64_t>::max())
        tovikcore::config::ThrowError("@@@/Time/Overflow=bad rational: overflow");
    return static_cast<int64_t>(inValue);
}

Time64 Reduce(Wide inNumerator, Wide inDenominator)
{
    // Also catches division by a zero time, whose numerator has become the denominator.
    if (inDenominator == 0)
        tovikcore::config::ThrowError("@@@/Time/ZeroDenominator=bad rational: zero denominator");
    // The divisor takes the denominator's sign: 6/-4 gives -2, and so -3/2. Zero over 5 becomes
    // 0/1.
    const Wide divisor = GreatestCommonDivisor(inNumerator, inDenominator) * (inDenominator < 0 ? -1 : 1);
    return {Narrow(inNumerator / divisor), Narrow(inDenominator / divisor)};
}

std::pair<Wide, Wide> Widen(const Time64& inTime)
{
    // Lowest terms keep each factor within 2^63, so the sum of two products stays below 2^127.
    const Time64 time = NormalizeTime(inTime);
    return {time.numerator, time.denominator};
}

void WriteWord(uint64_t inWord, std::span<char, kDigitsPerWord> outDigits)
{
    // Fills from the last digit backwards. The word is unsigned, so -1 is written as sixteen F.
    for (auto digit = outDigits.rbegin(); digit != outDigits.rend(); ++digit, inWord >>= kBitsPerDigit)
        *digit = "0123456789ABCDEF"[inWord & 0xF];
}

int64_t ReadWord(std::span<const char, kDigitsPerWord> inDigits)
{
    uint64_t word = 0;
    for (const char digit : inDigits) {
        const bool isDecimal = digit >= '0' && digit <= '9';
        word = word << kBitsPerDigit ^ static_cast<uint8_t>(isDecimal ? digit - '0' : digit - 'A' + 10);
    }
    return static_cast<int64_t>(word);
}

} // namespace

Time64 NormalizeTime(const Time64& inTime)
{
    return Reduce(inTime.numerator, inTime.denominator);
}

Time64 AddTimes(const Time64& inLeft, const Time64& inRight)
{
    const auto [a, b] = Widen(inLeft);
    const auto [c, d] = Widen(inRight);
    return Reduce(a * d + c * b, b * d);
}

Time64 SubtractTimes(const Time64& inLeft, const Time64& inRight)
{
    const auto [a, b] = Widen(inLeft);
    const auto [c, d] = Widen(inRight);
    return Reduce(a * d - c * b, b * d);
}

Time64 MultiplyTimes(const Time64& inLeft, const Time64& inRight)
{
    const auto [a, b] = Widen(inLeft);
    const auto [c, d] = Widen(inRight);
    return Reduce(a * c, b * d);
}

Time64 DivideTimes(const Time64& inLeft, const Time64& inRight)
{
    const auto [a, b] = Widen(inLeft);
    const auto [c, d] = Widen(inRight);
    return Reduce(a * d, b * c);
}

void ArchiveTime(const Time64& inTime, std::span<char, kNXTime64ArchiveLength> outText)
{
    const Time64 time = NormalizeTime(inTime);
    WriteWord(time.numerator, outText.first<kDigitsPerWord>());
    outText[kDigitsPerWord] = '/';
    WriteWord(time.denominator, outText.last<kDigitsPerWord>());
}

Time64 UnarchiveTime(std::span<const char, kNXTime64ArchiveLength> inText)
{
    return {ReadWord(inText.first<kDigitsPerWord>()), ReadWord(inText.last<kDigitsPerWord>())};
}

} // namespace NuvexaIF
