/*
 * Makes video frames from descriptions, maps them and frees them, and checks which descriptions
 * are refused.
 */
#include "tests/support/Engine.h"

namespace nuvexatest {
namespace {

NXFrameDescription DescribeBGRA(int32_t inWidth, int32_t inHeight, NXChannelBitDepth inDepth = kNXDepth8u)
{
    return {.pixelProperties = {.depth = static_cast<uint32_t>(inDepth), .alpha = kNXAlphaStraight},
            .bounds = {0, 0, inWidth, inHeight},
            .fieldType = 1,
            .pixelAspectRatio = {4, 3}};
}

using Frames = EngineTest;

TEST_F(Frames, MapAsDescribedAndHoldAllTheirRows)
{
    // A row is 1920 pixels of four channels, at 1, 2 or 4 bytes each: 1920 * 4 * 2 = 15360.
    for (const auto& [depth, rowBytes] : {std::pair{kNXDepth8u, 7680u}, {kNXDepth15u, 15360u}, {kNXDepth32f, 30720u}}) {
        const NXFrameDescription wanted = DescribeBGRA(1920, 1080, depth);
        const NXHandle frame = NXMakeVideoFrame(&wanted);
        ASSERT_NE(frame, nullptr);

        NXFrameDescription mapped{};
        void* pixels = NXMapVideoFrame(frame, &mapped);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pixels) % 64, 0u);
        NXFrameDescription expected = wanted;
        expected.pixelProperties.validity = 1;
        expected.rowBytes = rowBytes;
        expected.bottomUp = 1;
        // Compares whole records, so a field that should have stayed as described is checked too.
        EXPECT_EQ(std::memcmp(&mapped, &expected, sizeof mapped), 0) << depth;

        // Writes up to the last byte of the last row, so a buffer that is too short shows under a
        // sanitizer.
        std::memset(pixels, 0xAB, size_t{rowBytes} * 1080);
        EXPECT_EQ(NXMapVideoFrame(frame, &mapped), pixels);
        EXPECT_EQ(NXFreeVideoFrame(frame), 0);
    }
}

TEST_F(Frames, AreRefusedForImpossibleSizesAndFormats)
{
    NXFrameDescription unknownFormat = DescribeBGRA(16, 16);
    unknownFormat.pixelProperties.depth = 3;
    // 65536 * 65536 wraps to 0 in 32 bits, and -16 * -16 is a positive area.
    for (const NXFrameDescription& description :
         {DescribeBGRA(65536, 65536), DescribeBGRA(32768, 32768), DescribeBGRA(INT32_MAX, INT32_MAX, kNXDepth32f),
          DescribeBGRA(-1, 16), DescribeBGRA(-16, -16), unknownFormat})
        EXPECT_EQ(NXMakeVideoFrame(&description), nullptr) << description.bounds.right;
}

} // namespace
} // namespace nuvexatest
