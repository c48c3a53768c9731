/*
 * Pins down the integer arithmetic of times: rescaling, conversion to and from ratios, and frame
 * rates, with results that truncate toward zero and stop at the limits of 64 bits.
 */
#include "libs/mediatypes/Time.h"

#include <gtest/gtest.h>

#include <limits>

namespace tovikmediatypes {
namespace {

using Limits = std::numeric_limits<int64_t>;

TEST(Time, ConversionsAreExactAndSaturate)
{
    struct Case {
        int64_t value, numerator, denominator, expected;
    };
    // The product is larger than 64 bits in several cases although the quotient fits, as in max x
    // max / max, so it needs a wider intermediate.
    const Case cases[] = {
        {1001, kTicksPerSecond, 30000, 8'475'667'200}, // 29.97 frames per second, to the tick
        {1, kTicksPerSecond, 44100, 5'760'000},
        {-7, 1, 2, -3}, // toward zero, also below it
        {Limits::max(), Limits::max(), Limits::max(), Limits::max()},
        {Limits::max(), 3, 2, Limits::max()},
        {Limits::min(), 3, 2, Limits::min()},
        {Limits::min(), -1, 1, Limits::max()},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Rescale(test.value, test.numerator, test.denominator), test.expected) << test.value;

    EXPECT_EQ(RatioTimeToTicks(RatioTime(1, 3)), 84'672'000'000);
    EXPECT_EQ(RatioTimeToTicks(RatioTime(-1, 3)), -84'672'000'000);
    EXPECT_EQ(RatioTimeToTicks(RatioTime(Limits::max(), 1)), Limits::max());
    EXPECT_EQ(RatioTimeToTicks(TimeToRatioTime(Limits::min())), Limits::min());

    EXPECT_EQ(FrameRate::PerSecond(30).ticksPerFrame, 8'467'200'000);
    EXPECT_EQ(FrameRate::PerSecond(48000).ticksPerFrame, 5'292'000);
    EXPECT_EQ(FrameRate::PerSecond(0).ticksPerFrame, 0);
    // The true rate is 29.97, so this rounds to the nearest whole number; a frame as long as the
    // limit rounds to 0.
    EXPECT_EQ(FrameRate{8'475'667'200}.WholePerSecond(), 30);
    EXPECT_EQ(FrameRate{Limits::max()}.WholePerSecond(), 0);
    EXPECT_EQ(FrameRate{}.WholePerSecond(), 0);
}

} // namespace
} // namespace tovikmediatypes
