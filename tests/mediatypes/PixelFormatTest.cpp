/*
 * Holds the table of pixel formats against the lookups that search it, and frame headers against
 * the block they describe. The formats are listed through the table's own macro, so a new entry is
 * tested without a change here. Sizes come from a valid header, which is then altered step by step
 * to see FitsBlock refuse it.
 */
#include "libs/mediatypes/VideoFrameHeader.h"

#include <gtest/gtest.h>

#include <set>

namespace tovikmediatypes {
namespace {

TEST(PixelFormat, EachHasItsOwnNameAndIsFoundByItsProperties)
{
#define LIST_FORMAT(id, name, word) kPixelFormat_##id,
    const PixelFormat formats[] = {TOVIK_PIXEL_FORMATS(LIST_FORMAT)};
    std::set<uint32_t> names;
    for (const PixelFormat format : formats) {
        EXPECT_TRUE(names.insert(format.name).second);
        // The search gets the properties without their validity bits and must still return the
        // complete entry.
        EXPECT_EQ(PixelFormatFromProperties({format.properties.word & ~PixelFormatBits::kValidity.Mask()}), format);
    }
    EXPECT_EQ(kPixelFormat_BGRA_4444_8u, (PixelFormat{0x61726762, {0x80300}}));
    EXPECT_EQ(kPixelFormat_YUV_420_MPEG4_FRAME_PICTURE_PLANAR_8u_709.properties.word, 0xE18A1u);
    EXPECT_EQ(GuessNameForProperties({0x78000}), 0u);
    EXPECT_EQ(GuessNameForProperties({0x80310}), 0x66646162u);
}

TEST(PixelFormat, TheYUV420LayoutPadsPitchesAndRows)
{
    const YUV420Layout hd = ComputeYUV420Layout(1920, 1080);
    // The 1080 rows are padded to 1088, so chroma starts at 1920 x 1088 = 2,088,960, and its 544
    // rows of 1024 bytes put the second plane 557,056 bytes further on.
    EXPECT_EQ(hd.offsets, (std::array<uint64_t, 3>{0, 2'088'960, 2'646'016}));
    EXPECT_EQ(hd.pitches, (std::array<uint32_t, 3>{1920, 1024, 1024}));
    // The chroma pitch follows half the width, rounded down: at a few odd widths the last half sample has no room.
    const YUV420Layout odd = ComputeYUV420Layout(257, 1);
    EXPECT_EQ(odd.pitches, (std::array<uint32_t, 3>{384, 128, 128}));
    EXPECT_EQ(odd.size, 384 * 32 + 128 * 32);
}

TEST(VideoFrameHeader, DescribesItsBlockOrRefuses)
{
    struct Case {
        VideoFrameLayout layout;
        uint32_t rowBytes;
        uint32_t dataSize;
    };
    constexpr uint32_t kPlanarSize = 1920 * 1088 + 1024 * 1088;
    // A 4:2:2 row holds whole pairs, so 3 pixels take 8 bytes. For the planar format rowBytes is
    // the size of all the planes together.
    const Case cases[] = {
        {{kPixelFormat_BGRA_4444_8u, 1920, 1080}, 7680, 7680 * 1080},
        {{kPixelFormat_BGRX_4444_32f_Linear, 3, 2}, 48, 96},
        {{kPixelFormat_UYVY_422_8u, 3, 2}, 8, 16},
        {{kPixelFormat_YUV_420_MPEG2_FRAME_PICTURE_PLANAR_8u_601, 1920, 1080}, kPlanarSize, kPlanarSize},
    };
    for (const Case& test : cases) {
        VideoFrameHeader header = MakeVideoFrameHeader(test.layout).value();
        EXPECT_EQ(header.rowBytes, test.rowBytes);
        EXPECT_EQ(header.totalSize, 128 + test.dataSize);
        EXPECT_TRUE(header.FitsBlock(header.totalSize));
        EXPECT_FALSE(header.FitsBlock(header.totalSize - 1));
        // One row more would not do: a planar frame of 1081 rows still fits the 1088 that 1080
        // rows are padded to.
        header.height += 32;
        EXPECT_FALSE(header.FitsBlock(header.totalSize));
    }

    // In 32 bits 65536 x 65536 x 4 would wrap to 0. The next product passes 64 bits, and -1 x -1
    // would look like one pixel.
    EXPECT_FALSE(MakeVideoFrameHeader({kPixelFormat_BGRA_4444_8u, 65536, 65536}));
    EXPECT_FALSE(MakeVideoFrameHeader({kPixelFormat_BGRA_4444_32f, INT32_MAX, INT32_MAX}));
    EXPECT_FALSE(MakeVideoFrameHeader({kPixelFormat_BGRA_4444_8u, -1, -1}));
    EXPECT_FALSE(MakeVideoFrameHeader({PixelFormat{}, 16, 16}));

    // Damaged or hostile headers: rows of a format that is not the table's cannot be measured, so none may be read.
    VideoFrameHeader header = MakeVideoFrameHeader({kPixelFormat_BGRA_4444_8u, 64, 64}).value();
    for (const PixelFormatProperties properties :
         {PixelFormatProperties{formatwords::kBGRA_4444_8u & ~PixelFormatBits::kValidity.Mask()},
          PixelFormatProperties{formatwords::kBGRA_4444_8u | PixelFormatBits::kFamily.Pack(FormatFamily::kFirstDV)},
          PixelFormatProperties{formatwords::kBGRA_4444_8u | PixelFormatBits::kDepth.Pack(7)}}) {
        header.pixelFormat.properties = properties;
        // Zero bytes per row would satisfy a check that merely multiplies, so the refusal must
        // come from the format.
        header.rowBytes = 0;
        EXPECT_FALSE(header.FitsBlock(header.totalSize)) << properties.word;
    }
}

} // namespace
} // namespace tovikmediatypes
