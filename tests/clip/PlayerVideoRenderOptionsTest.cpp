/*
 * Runs a table of sources and player targets through ChoosePlayerVideoRenderOptions and compares
 * the native and the BGRA options it returns. Describe squeezes each set into a short string, so
 * that a row states its expectation in one place and a failure shows the whole difference.
 */
#include "model/clip/PlayerVideoRenderOptions.h"

#include "libs/core/Text.h"
#include "libs/medialink/SourceInfo.h"

#include <gtest/gtest.h>

namespace {

using namespace NuvexaIF;
using namespace tovikmediatypes;

constexpr PixelFormat kMPEG2 = kPixelFormat_YUV_420_MPEG2_FIELD_PICTURE_PLANAR_8u_709;
constexpr PixelFormat kMPEG4 = kPixelFormat_YUV_420_MPEG4_FRAME_PICTURE_PLANAR_8u_709;
constexpr PixelFormat kBGRA = kPixelFormat_BGRA_4444_8u;
constexpr NXRect kSmallView{0, 0, 640, 360};

std::string Describe(const vantrel::VideoRenderOptions& inOptions)
{
    // Bounds come first, then the downsample factors, then a word for interlaced output, as in
    // "960x1080 /2,1 fields".
    return tovikcore::Concat(inOptions.GetBounds().width, "x", inOptions.GetBounds().height, " /",
                             inOptions.GetDownsampleFactor().x, ",", inOptions.GetDownsampleFactor().y,
                             IsInterlaced(inOptions.GetFieldType()) ? " fields" : "");
}

TEST(PlayerVideoRenderOptions, SuitTheSourceTheViewAndTheDevice)
{
    struct Case {
        PixelFormat format;
        int width, height;
        PlayerVideoTarget target;
        const char* native;
        const char* bgra;
        PixelFormat firstFormat;
        bool horizontalOnly = false;
        const char16_t* name = u"";
    };
    // The bounds are the size after downsampling: 3840x2160 by 4,4 gives 960x540. A single line
    // stays one line, so 800x1 by 2,2 gives 400x1. Two rows differ in nothing but the source's
    // name, and the named one gets twice the factors.
    const Case kCases[] = {
        {kMPEG2, 1920, 1080, {kSmallView}, "960x1080 /2,1 fields", "960x1080 /1,1", kMPEG2, true},
        {kMPEG2, 1920, 1080, {kSmallView, false, true}, "1920x1080 /1,1 fields", "1920x1080 /1,1", kMPEG2},
        {kMPEG2, 1920, 1080, {kSmallView, true}, "960x1080 /2,1", "960x1080 /1,1", kBGRA, true},
        {kMPEG4, 1920, 1080, {kSmallView}, "960x540 /2,2 fields", "1920x1080 /1,1", kMPEG4},
        {kMPEG4, 1920, 1080, {kSmallView, true}, "480x270 /4,4 fields", "960x540 /2,2", kBGRA},
        {kBGRA, 3840, 2160, {kSmallView}, "960x540 /4,4 fields", "1920x1080 /2,2", kBGRA},
        {kBGRA, 3840, 2160, {kSmallView}, "480x270 /8,8 fields", "960x540 /4,4", kBGRA, false, u"Importer Raw"},
        {kBGRA, 720, 480, {kSmallView}, "720x480 /1,1 fields", "720x480 /1,1", kBGRA},
        {kBGRA, 800, 1, {kSmallView}, "400x1 /2,2 fields", "800x1 /1,1", kBGRA},
        {kPixelFormat_BGRA_4444_32f, 640, 360, {kSmallView}, "640x360 /1,1 fields", "640x360 /1,1", kBGRA},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(&test - kCases);
        const vantrel::SourceInfo source{.name = test.name,
                                         .frameSize = {0, 0, test.width, test.height},
                                         .pixelFormats = {test.format},
                                         .nativeFieldType = FieldType::kUpperFirst};
        const PlayerVideoRenderOptions options = ChoosePlayerVideoRenderOptions(source, test.target);
        EXPECT_EQ(Describe(options.native), test.native);
        EXPECT_EQ(Describe(options.bgra), test.bgra);
        EXPECT_EQ(options.native.GetPixelFormats().front(), test.firstFormat);
        // BGRA closes the list whatever comes first. For a BGRA source the first and the last may
        // be the same entry.
        EXPECT_EQ(options.native.GetPixelFormats().back(), kBGRA);
        EXPECT_EQ(options.horizontalDownsampleOnly, test.horizontalOnly);
    }
}

} // namespace
