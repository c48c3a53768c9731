/*
 * Drives the translator into failure and checks that it still returns a result that can be read
 * and freed. The input is cut at each byte, the memory requests are refused one after another, and
 * the allocator is passed incomplete. The first two tests repeat this for the shared fixtures and
 * all profiles.
 */
#include "tests/shadertranslator/CountingAllocator.h"
#include "tests/shadertranslator/Fixtures.h"

namespace NuvexaIF::shader {
namespace {

TEST(ShaderRobustness, EveryTruncationIsAnError)
{
    for (const Tokens& fixture : MakeFixtures()) {
        // The whole fixture must pass first, or the errors of its truncations would prove nothing.
        ASSERT_EQ(DescribeErrors(Translate("d3d", fixture)->errors), "");
        const auto bytes = std::as_bytes(std::span(fixture));
        for (size_t length = 0; length < bytes.size(); ++length) {
            // An exact copy on the heap, so that the sanitizer sees any read past the end.
            const std::vector<std::byte> cut(bytes.begin(), bytes.begin() + length);
            for (const char* profile : kAllProfiles) {
                const Translation result(ParseShaderBytecode(profile, cut.data(), length), FreeShaderParseResult);
                ASSERT_TRUE(!result->errors.empty() && !result->output) << profile << " cut at " << length;
            }
        }
    }
}

TEST(ShaderRobustness, EveryRefusedAllocationGivesTheOutOfMemoryResult)
{
    const ShaderSwizzle swizzles[] = {{Usage::kPosition, 0, {2, 1, 0, 3}}};
    for (const Tokens& fixture : MakeFixtures()) {
        for (const char* profile : kAllProfiles) {
            // The number tells which request is refused. It grows until a run ends without a
            // refusal, so the loop needs no count of requests in advance.
            for (int refused = 0;; ++refused) {
                CountingAllocator allocator(refused);
                // Declared after the allocator, so the result is freed while the allocator still
                // exists.
                const Translation result(ParseShaderBytecode(profile, fixture.data(), fixture.size() * 4, swizzles, {},
                                                             allocator.Malloc, allocator.Free, &allocator),
                                         FreeShaderParseResult);
                if (!allocator.HasRefused()) {
                    // Shows that the translator really draws its memory from the pair.
                    EXPECT_GT(refused, 10);
                    break;
                }
                ASSERT_EQ(DescribeErrors(result->errors), "-3: Out of memory") << profile << " refusing " << refused;
                ASSERT_EQ(result->output, nullptr);
            }
        }
    }
}

TEST(ShaderRobustness, HalfAnAllocatorPairIsNeverUsed)
{
    const Tokens tokens = Assemble("vs_1_1");
    CountingAllocator allocator;
    const auto* result = ParseShaderBytecode("d3d", tokens.data(), 8, {}, {}, allocator.Malloc, nullptr, &allocator);
    EXPECT_EQ(DescribeErrors(result->errors), "-3: Out of memory");
    EXPECT_EQ(allocator.GetRequestCount(), 0);
    // The pointer has no owner here, so it is freed by hand, after the last read of its errors.
    FreeShaderParseResult(result);
}

} // namespace
} // namespace NuvexaIF::shader
