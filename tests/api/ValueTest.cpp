/*
 * Checks the library's arithmetic on fractions and the text forms of times and identifiers. The
 * four operations run on pseudo-random fractions, and LowestTerms works out what each must give,
 * or that it must fail, in 256-bit integers that these products cannot overflow. The text forms
 * are held against fixed examples, in buffers filled with '#' where it matters how far the library
 * writes.
 */
#include "tests/support/Engine.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <random>

namespace nuvexatest {
namespace {

using Words = std::pair<int64_t, int64_t>;
using BigInteger = boost::multiprecision::int256_t;

// Time64 compares by value, so 2/4 would pass for 1/2. Comparing the two words shows whether a
// result is really in lowest terms.
Words WordsOf(const Time64& inTime)
{
    return {inTime.numerator, inTime.denominator};
}

// Nothing when the fraction has no value, or none that fits.
std::optional<Words> LowestTerms(const BigInteger& inNumerator, const BigInteger& inDenominator)
{
    if (inDenominator == 0)
        return std::nullopt;
    // The divisor takes the denominator's sign, so the denominator comes out positive: for 1/-3
    // the divisor is -1 and the result -1/3. For 0/-5 the gcd is 5, which gives 0/1.
    const BigInteger divisor = gcd(abs(inNumerator), abs(inDenominator)) * inDenominator.sign();
    const BigInteger numerator = inNumerator / divisor, denominator = inDenominator / divisor;
    // The denominator is positive here and needs no lower bound. INT64_MIN/-1 ends up here as
    // 2^63, one more than fits.
    if (numerator < INT64_MIN || numerator > INT64_MAX || denominator > INT64_MAX)
        return std::nullopt;
    return Words(numerator.convert_to<int64_t>(), denominator.convert_to<int64_t>());
}

TEST(Times, AgreeWithWideArithmeticOrFailAndChangeNothing)
{
    LoadLibrary();
    // The fixed seed gives the same fractions in each run, so a failure can be repeated.
    std::mt19937_64 random(1);
    // Every magnitude is as likely as any other, and the extremes come often.
    const auto draw = [&]() -> int64_t {
        if (random() % 16 == 0)
            return random() % 2 ? INT64_MIN : INT64_MAX;
        const auto bits = static_cast<int64_t>(random());
        // The remainder is taken before the shift, so the shift is 0 to 63 and keeps the sign. At
        // 63 just 0 or -1 is left.
        return bits >> random() % 64;
    };

    int successes = 0, failures = 0;
    for (int round = 0; round < 5000; ++round) {
        const Time64 left{draw(), draw()}, right{draw(), draw()};
        const BigInteger a = left.numerator, b = left.denominator, c = right.numerator, d = right.denominator;
        // An operand without lowest terms fails the operation even where the result would fit:
        // INT64_MIN/-1 times 1/2 is 2^62, yet -1 is expected.
        const bool operandsFit = LowestTerms(a, b) && LowestTerms(c, d);
        // The expected values come from cross-multiplying. Dividing by 0/d gives the denominator b
        // * 0, so it fails by the same rule as a fraction over zero.
        const std::pair<decltype(&NXTime64Add), std::optional<Words>> cases[] = {
            {NXTime64Add, LowestTerms(a * d + c * b, b * d)},
            {NXTime64Subtract, LowestTerms(a * d - c * b, b * d)},
            {NXTime64Multiply, LowestTerms(a * c, b * d)},
            {NXTime64Divide, LowestTerms(a * d, b * c)},
        };
        for (const auto& [operation, expected] : cases) {
            const bool fits = operandsFit && expected;
            Time64 result = left;
            ASSERT_EQ(operation(&result, &right), fits ? 0 : -1) << a << '/' << b << ", " << c << '/' << d;
            ASSERT_EQ(WordsOf(result), fits ? *expected : WordsOf(left)) << a << '/' << b << ", " << c << '/' << d;
            ++(fits ? successes : failures);
        }
    }
    // Of the 20,000 outcomes, enough must fall on either side, or the loop would have tested
    // little.
    EXPECT_GT(successes, 2000);
    EXPECT_GT(failures, 2000);
}

TEST(Times, AreArchivedInLowestTermsWithoutATerminator)
{
    LoadLibrary();
    // Two numbers of 16 digits and a slash make 33 characters, so the 34th must still be '#'. The
    // sign moves to the numerator, where -1 is sixteen times F. For 1/0 nothing may be written.
    const std::pair<Time64, std::string> cases[] = {
        {{2, 4}, "0000000000000001/0000000000000002#"},
        {{1, -3}, "FFFFFFFFFFFFFFFF/0000000000000003#"},
        {{0x123456789ABCDEF, 2}, "0123456789ABCDEF/0000000000000002#"},
        {{1, 0}, std::string(34, '#')},
    };
    for (const auto& [time, expected] : cases) {
        std::string text(34, '#');
        EXPECT_EQ(NXTime64Archive(text.data(), &time), time.denominator ? 0 : -1);
        EXPECT_EQ(text, expected);
    }
}

TEST(Times, AreUnarchivedAsTheyStand)
{
    LoadLibrary();
    // Nothing is reduced or refused: 2/4 stays, a zero denominator is taken, and the character
    // between the numbers is not looked at. A small e counts as 101 - 55 = 46, and 0x10 ^ 46 is
    // 62, where a capital E gives 30.
    const std::pair<const char*, Words> cases[] = {
        {"000000000000001E/0000000000000001", {30, 1}},
        {"0000000000000002?0000000000000004", {2, 4}},
        {"FFFFFFFFFFFFFFFF/0000000000000000", {-1, 0}},
        {"000000000000001e/0000000000000001", {0x10 ^ ('e' - 55), 1}},
    };
    for (const auto& [text, expected] : cases) {
        Time64 time;
        EXPECT_EQ(NXTime64Unarchive(&time, text), 0);
        EXPECT_EQ(WordsOf(time), expected) << text;
    }
}

TEST(Identifiers, AreUniqueAndSurviveTheirTextForm)
{
    LoadLibrary();
    _NXGUID first, second;
    EXPECT_NE(*NXMakeUniqueID(&first), *NXMakeUniqueID(&second));

    // Has room for the text, its terminator and one '#' that must survive. The comparison gives
    // the length 2, since the zero would otherwise end the literal.
    std::string text(kNXIDStringLength + 2, '#');
    NXGetIDString(&first, text.data());
    EXPECT_EQ(text.substr(kNXIDStringLength), std::string("\0#", 2));
    EXPECT_EQ(*NXMakeID(&second, text.c_str()), first);

    // Small and capital digits may be mixed, and what follows the identifier is ignored.
    EXPECT_EQ(*NXMakeID(&second, "01020304-0506-0708-090A-0b0c0d0e0f10 and more"),
              (_NXGUID{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}}));
}

} // namespace
} // namespace nuvexatest
