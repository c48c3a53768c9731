/*
 * Checks how a frame's header becomes the planes that a renderer uploads, together with the
 * conversion and the scales that go with them. Each case builds a header, computes its layout and
 * compares the parts. The cases pair the same formats with different sizes and reductions, because
 * an interlaced frame at full size gives up its second field while a reduced one keeps both.
 */
#include "output/FrameLayout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace NuvexaIF {

// GoogleTest finds this through the argument's namespace, so it cannot move into the unnamed one
// below; without it a failed comparison would print raw bytes.
void PrintTo(const FramePlane& inPlane, std::ostream* ioStream)
{
    *ioStream << "{at " << inPlane.offset << ", " << inPlane.width << " x " << inPlane.height << ", pitch "
              << inPlane.pitch << "}";
}

namespace {

using namespace tovikmediatypes;

struct Case {
    PixelFormat format;
    int width, height;
    FieldType fieldType;
    // At 1 an interlaced 1080-row frame is read as 540 rows at twice the pitch, which skips the
    // second field; at 2 its 1080 rows are read at the plain pitch.
    int downsample;
    // What the frame becomes.
    Conversion conversion;
    std::vector<FramePlane> planes;
    // The share of the first plane that the picture covers: 15 pixels in a row of 8 whole pairs
    // give 15 / 16.
    std::array<float, 2> normalizedSize;
    // Half the picture's size over the chroma samples there are. For 9 x 5 pixels that is 4.5 / 5
    // and 2.5 / 3; it passes 1 where the pitch cuts off the last sample, as in 128.5 / 128.
    std::array<float, 2> chromaScale;
};

TEST(FrameLayout, PlanesCoverTheirPixelsAtAnySizeAndFieldsKeepTheirOwnChroma)
{
    constexpr auto kUpper = FieldType::kUpperFirst, kWhole = FieldType::kProgressive;
    constexpr PixelFormat kFrame = kPixelFormat_YUV_420_MPEG4_FRAME_PICTURE_PLANAR_8u_709;
    constexpr PixelFormat kField = kPixelFormat_YUV_420_MPEG2_FIELD_PICTURE_PLANAR_8u_601;
    // In the field picture a chroma row takes 384 bytes, so the second field's planes start 384
    // after the first's (368,640 and 369,024) and each steps 768 to stay in its own field.
    const Case cases[] = {
        {kPixelFormat_UYVY_422_8u, 1920, 1080, kUpper, 1, Conversion::kUYVY, {{0, 1920, 540, 7680}}, {1, 1}, {1, 1}},
        {kPixelFormat_UYVY_422_8u, 1920, 1080, kUpper, 2, Conversion::kUYVY, {{0, 1920, 1080, 3840}}, {1, 1}, {1, 1}},
        // The last pair of an odd row is whole.
        {kPixelFormat_YUYV_422_8u, 15, 4, kWhole, 1, Conversion::kYUYV, {{0, 16, 4, 32}}, {15.0f / 16, 1}, {1, 1}},
        {kFrame,
         1920,
         1080,
         kUpper,
         1,
         Conversion::k420Frame,
         {{0, 1920, 1080, 1920}, {2'088'960, 960, 540, 1024}, {2'646'016, 960, 540, 1024}},
         {1, 1},
         {1, 1}},
        // An odd side's last chroma sample covers one pixel.
        {kFrame,
         9,
         5,
         kWhole,
         1,
         Conversion::k420Frame,
         {{0, 9, 5, 128}, {128 * 32, 5, 3, 128}, {128 * 32 + 128 * 16, 5, 3, 128}},
         {1, 1},
         {4.5f / 5, 2.5f / 3}},
        // Here the pitch has no room for it.
        {kFrame,
         257,
         2,
         kWhole,
         1,
         Conversion::k420Frame,
         {{0, 257, 2, 384}, {384 * 32, 128, 1, 128}, {384 * 32 + 128 * 16, 128, 1, 128}},
         {1, 1},
         {128.5f / 128, 1}},
        // Shown whole, a field picture keeps both fields' chroma rows apart.
        {kField,
         720,
         480,
         kUpper,
         2,
         Conversion::k420Field,
         {{0, 720, 480, 768},
          {368'640, 360, 120, 768},
          {460'800, 360, 120, 768},
          {369'024, 360, 120, 768},
          {461'184, 360, 120, 768}},
         {1, 1},
         {1, 1}},
        // Of its first field alone, every other chroma row.
        {kField,
         720,
         480,
         kUpper,
         1,
         Conversion::k420Frame,
         {{0, 720, 240, 1536}, {368'640, 360, 120, 768}, {460'800, 360, 120, 768}},
         {1, 1},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << GetPixelFormatDisplayName(c.format) << ", " << c.width << " x " << c.height
                                        << " at 1/" << c.downsample);
        const auto header = MakeVideoFrameHeader({c.format, c.width, c.height, c.fieldType});
        // The header is dereferenced below, so a refusal must end the test here.
        ASSERT_TRUE(header);
        const std::optional<FrameLayout> layout = ComputeFrameLayout({.header = &*header, .downsample = c.downsample});
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->conversion, c.conversion);
        EXPECT_EQ(layout->planes, c.planes);
        // The floats are compared exactly, which works because the expected values are written as
        // the quotients themselves and not as rounded decimals.
        EXPECT_EQ(layout->GetNormalizedSize(), c.normalizedSize);
        EXPECT_EQ(layout->chromaScale, c.chromaScale);
    }
}

} // namespace
} // namespace NuvexaIF
