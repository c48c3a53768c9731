#pragma once

#include <nuvexaif/Base.h>

#include <span>

// Exact arithmetic on a host's times, which may hold any two numbers. Every result is in lowest terms with a positive
// denominator. A zero denominator or divisor raises an error, and so does a result that does not fit.
namespace NuvexaIF {

Time64 NormalizeTime(const Time64& inTime);

Time64 AddTimes(const Time64& inLeft, const Time64& inRight);
Time64 SubtractTimes(const Time64& inLeft, const Time64& inRight);
Time64 MultiplyTimes(const Time64& inLeft, const Time64& inRight);
Time64 DivideTimes(const Time64& inLeft, const Time64& inRight);

// The archive text: both words as 16 upper-case hexadecimal digits, with "/" between them.
void ArchiveTime(const Time64& inTime, std::span<char, kNXTime64ArchiveLength> outText);

// Checks nothing and does not normalise: any text reads as some pair of numbers.
Time64 UnarchiveTime(std::span<const char, kNXTime64ArchiveLength> inText);

} // namespace NuvexaIF
