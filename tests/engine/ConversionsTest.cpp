/*
 * Checks the translation between the host's plain structures and the types of the link library, in
 * both directions. Times are fractions of a second on one side and whole ticks on the other, pixel
 * properties are separate fields against one packed word, and a source loses on the way whatever
 * the host's structure cannot hold. The tests convert there and back, or compare with values
 * worked out by hand.
 */
#include "engine/Conversions.h"
#include "engine/SourceConversions.h"

#include <gtest/gtest.h>

namespace NuvexaIF {
namespace {

using namespace tovikmediatypes;

TEST(Conversions, DurationsBecomeExactTicks)
{
    // A second has 254,016,000,000 ticks, which 30, 30000/1001 and 44100 per second divide without
    // remainder: 1001/30000 s is 8,467,200 * 1001 ticks. A zero duration, a zero denominator and a
    // product beyond 64 bits have no rate.
    const std::pair<Time64, Ticks> cases[] = {
        {{1, 30}, 8'467'200'000},           {{1001, 30000}, 8'475'667'200}, {{1, 44100}, 5'760'000},
        {{100, kTicksPerSecond}, 100},      {{0, 1}, vantrel::kNoRate},     {{5, 0}, vantrel::kNoRate},
        {{INT64_MAX, 1}, vantrel::kNoRate},
    };
    for (const auto& [duration, ticks] : cases)
        EXPECT_EQ(ConvertTimeToTicks(duration), ticks) << duration.numerator << '/' << duration.denominator;
}

TEST(Conversions, PixelPropertiesKeepTheirBitsAndDropWhatIsOutOfRange)
{
    const NXPixelProperties largest{1, 5, 1, 3, 1, 3, 3, 1, 1, 15, 2};
    // The first field takes the lowest bit and the later ones follow upwards, so the literal reads
    // from right to left: 1, then 101 for 5, 1, 11 for 3, and so on.
    EXPECT_EQ(ConvertFromNXPixelProperties(largest).word, 0b10'1111'1'1'11'011'1'11'1'101'1u);
    const NXPixelProperties wild{99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
    // Masking is not enough here: 99 cut to four bits would be 3, yet the tenth field becomes 15.
    // The first, third and fifth become 1 and the others 0, so no field spills into its neighbour.
    EXPECT_EQ(ConvertFromNXPixelProperties(wild).word, 0b00'1111'0'0'00'000'1'00'1'000'1u);

    const NXPixelProperties unpacked = ConvertToNXPixelProperties({~0u});
    EXPECT_EQ(unpacked.depth + unpacked.alpha + unpacked.validity, 0u);
    const PixelFormatProperties yuyv = kPixelFormat_YUYV_422_8u_709.properties;
    EXPECT_EQ(ConvertFromNXPixelProperties(ConvertToNXPixelProperties(yuyv)), yuyv);
}

TEST(Conversions, ASourceSurvivesTheWayToTheHostAndBack)
{
    vantrel::SourceInfo source{
        .name = std::u16string(200, u'n'),
        .id = tovikcore::Guid::CreateUnique(),
        .duration = {7, 2},
        .pixelAspectRatio = {10, 11},
        .frameSize = {2, 4, 720, 480},
        .videoFrameDuration = 8'475'667'200,
        .pixelFormats = {kPixelFormat_UYVY_422_8u, kPixelFormat_BGRA_4444_8u},
        .fieldType = FieldType::kUpperFirst,
        .audioChannelLayout = AudioChannelLayout(12, AudioChannelDescription::kSideLeft),
        .audioSampleDuration = 5'760'000,
        .hasVideo = true,
        .currentTime = {1, 5},
        .workInPoint = {1, 3},
        .workOutPoint = {2, 3},
        .alphaMatteColorGreen = 0.5f,
        .startTime = {3600, 1},
    };
    const NXSourceInfo info = ConvertToNXSourceInfo(source);
    // The frame is given as left, top, width and height, the bounds as edges: 2 + 720 = 722 and 4
    // + 480 = 484.
    EXPECT_EQ(std::tie(info.bounds.right, info.bounds.bottom), std::tuple(722, 484));
    // The name fills the host's field to its last character, so it is read by length and not up to
    // a terminator.
    EXPECT_EQ(std::u16string(info.name, kNXSourceNameLength), source.name.substr(0, kNXSourceNameLength));

    // Lists the fields expected to survive. The tie holds references, so its result must be used
    // while the source it was given still exists.
    const auto carried = [](const vantrel::SourceInfo& in) {
        return std::tie(in.id, in.duration, in.pixelAspectRatio, in.alphaChannelType, in.frameSize,
                        in.videoFrameDuration, in.pixelFormats, in.fieldType, in.nativeFieldType, in.audioChannelLayout,
                        in.audioSampleDuration, in.hasAudio, in.hasVideo, in.currentTime, in.workInPoint,
                        in.workOutPoint, in.alphaMatteColorRed, in.alphaMatteColorGreen, in.startTime, in.isDropFrame);
    };
    // Changed only after the conversion above: of two pixel formats the first comes back, and of
    // 12 channels at most kNXMaxChannels.
    source.pixelFormats.resize(1);
    source.audioChannelLayout.resize(kNXMaxChannels);
    EXPECT_TRUE(carried(ConvertFromNXSourceInfo(info)) == carried(source));

    EXPECT_EQ(ConvertToNXSourceInfo({}).videoFrameDuration, (Time64{1, 30})) << "a source without video";
}

TEST(Conversions, RenderOptionsChooseAFormatOrFallBackOnBGRA)
{
    // The last case asks for 15-bit linear, which has no format of its own, so it gets 8-bit BGRA
    // instead of a near match.
    const std::pair<NXVideoRenderOptions, PixelFormat> cases[] = {
        {{.depth = kNXDepth15u}, kPixelFormat_BGRA_4444_15u},
        {{.alpha = kNXAlphaPremultiplied}, kPixelFormat_BGRP_4444_8u},
        {{.depth = kNXDepth32f, .alpha = kNXAlphaIgnored, .linear = 1}, kPixelFormat_BGRX_4444_32f_Linear},
        {{.depth = kNXDepth15u, .linear = 1}, kPixelFormat_BGRA_4444_8u},
    };
    for (const auto& [options, format] : cases)
        EXPECT_EQ(ConvertFromNXVideoRenderOptions(options).GetPixelFormats(), std::vector{format});

    const NXVideoRenderOptions options{4, 2, 640, 360, 3, 1, 1};
    EXPECT_EQ(ConvertToNXVideoRenderOptions(ConvertFromNXVideoRenderOptions(options)), options);
}

} // namespace
} // namespace NuvexaIF
