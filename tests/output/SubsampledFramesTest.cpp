#include "libs/core/Text.h"
#include "model/layer/NXLayerTransaction.h"
#include "tests/support/Commands.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/scene/Scene.h"

#include <gtest/gtest.h>

#include <random>

namespace NuvexaIF {
namespace {

using namespace tovikmediatypes;
using namespace nuvexatest;

// The planes as ffmpeg reads them, tight. A picture of odd size is widened by its own padding texel, or by repeating
// its last row and column of luma, so that every chroma sample keeps the pixels it belongs to.
std::string ExportPlanes(const VideoFrameHeader& inFrame)
{
    const uint8_t* const pixels = inFrame.GetPixels();
    std::string planes;
    const auto addRows = [&](const uint8_t* inFirst, size_t inPitch, int inWidth, int inHeight, int inRows) {
        for (int y = 0; y < inRows; ++y) {
            const uint8_t* const row = inFirst + size_t(std::min(y, inHeight - 1)) * inPitch;
            for (int x = 0; x < inWidth + (inWidth % 2); ++x)
                planes += char(row[std::min(x, inWidth - 1)]);
        }
    };
    if (!inFrame.pixelFormat.properties.IsPlanar()) {
        planes.assign(reinterpret_cast<const char*>(pixels), size_t(inFrame.rowBytes) * inFrame.height);
        return planes;
    }
    const YUV420Layout layout = ComputeYUV420Layout(inFrame.width, inFrame.height);
    addRows(pixels, layout.pitches[0], inFrame.width, inFrame.height, inFrame.height + inFrame.height % 2);
    for (int plane = 1; plane < 3; ++plane) {
        const int width = (inFrame.width + 1) / 2, height = (inFrame.height + 1) / 2;
        for (int y = 0; y < height; ++y)
            planes.append(reinterpret_cast<const char*>(pixels + layout.offsets[plane] + y * layout.pitches[plane]),
                          width);
    }
    return planes;
}

class SubsampledFrames : public testing::TestWithParam<NXDeviceKind> {
protected:
    const ScopedVariable mNoDisplay{"DISPLAY", nullptr};
};

INSTANTIATE_TEST_SUITE_P(, SubsampledFrames, testing::Values(NXDeviceKind::kOpenGL, NXDeviceKind::kDirect3D11),
                         testing::PrintToStringParamName());

// Luma is shown sample for sample; 4:2:2 chroma lies on the first pixel of its pair and 4:2:0 chroma between its
// pixels, and both are interpolated linearly, as the independent converter does it. Filtering in 8 bits, and the
// chroma factors near 2, leave up to 2 levels.
TEST_P(SubsampledFrames, MatchAnIndependentConversionAlsoAtOddSizes)
{
    struct Case {
        PixelFormat format;
        const char* decoded;    // ffmpeg's name of the layout
        const char* conversion; // and how it is to be converted
        int width, height;
    };
    const Case cases[] = {
        {kPixelFormat_UYVY_422_8u, "uyvy422", "matrixin=170m:rangein=limited:chromalin=left", 16, 6},
        {kPixelFormat_UYVY_422_8u_709, "uyvy422", "matrixin=709:rangein=limited:chromalin=left", 15, 5},
        {kPixelFormat_YUYV_422_8u, "yuyv422", "matrixin=170m:rangein=limited:chromalin=left", 17, 4},
        {kPixelFormat_YUV_420_MPEG4_FRAME_PICTURE_PLANAR_8u_709, "yuv420p",
         "matrixin=709:rangein=limited:chromalin=center", 16, 8},
        {kPixelFormat_YUV_420_MPEG2_FRAME_PICTURE_PLANAR_8u_601_FullRange, "yuv420p",
         "matrixin=170m:rangein=full:chromalin=center", 13, 7},
        {kPixelFormat_YUV_420_MPEG4_FRAME_PICTURE_PLANAR_8u_709, "yuv420p",
         "matrixin=709:rangein=limited:chromalin=center", 9, 5},
    };
    TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << GetPixelFormatDisplayName(c.format) << ", " << c.width << " x " << c.height);
        std::mt19937 random(c.width * c.height);
        const auto root = std::make_shared<NXRootLayer>(kRootLayerName, c.width, c.height, 0);
        root->mStillFrameRef = PaintFrame({c.format, c.width, c.height}, [&](int, int) {
            return Texel{uint8_t(16 + random() % 220), uint8_t(16 + random() % 225), uint8_t(16 + random() % 225), 255};
        });
        OffscreenSurface surface(GetParam(), c.width, c.height);
        const Picture drawn = surface.Draw(root);

        const auto& frame = *static_cast<const VideoFrameHeader*>(root->mStillFrameRef->GetData());
        WriteFile(folder / "planes", ExportPlanes(frame));
        const bool isPlanar = c.format.properties.IsPlanar();
        const int width = c.width + c.width % 2, height = c.height + (isPlanar ? c.height % 2 : 0);
        const std::string expected = RunFFmpeg(tovikcore::Concat(
            "-f rawvideo -pix_fmt ", c.decoded, " -s ", width, "x", height, " -i ", Quote((folder / "planes").string()),
            " -vf zscale=filter=bilinear:range=full:", c.conversion, ",format=gbrp -f rawvideo -pix_fmt rgb24 -"));
        ASSERT_EQ(expected.size(), size_t(width) * height * 3);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const auto* rgb = reinterpret_cast<const uint8_t*>(&expected[(size_t(y) * width + x) * 3]);
                ASSERT_TRUE(IsNear(drawn.At(x, y), {rgb[0], rgb[1], rgb[2]}, 2)) << x << ", " << y;
            }
        }
    }
}

TEST_P(SubsampledFrames, EveryRowTakesTheChromaOfItsOwnField)
{
    constexpr int kWidth = 32, kHeight = 16;
    const auto root = std::make_shared<NXRootLayer>(kRootLayerName, kWidth, kHeight, 0);
    // The chroma rows alternate between the fields; the second field's are red.
    root->mStillFrameRef =
        PaintFrame({kPixelFormat_YUV_420_MPEG2_FIELD_PICTURE_PLANAR_8u_601, kWidth, kHeight, FieldType::kUpperFirst},
                   [](int, int inY) {
                       return Texel{128, 128, uint8_t(inY / 2 % 2 == 0 ? 128 : 240), 255};
                   });
    constexpr RGB kGrey{130, 130, 130}, kRed{255, 39, 130};

    // Reduced, the picture keeps both fields.
    const auto whole = NXLayerTransaction::Create(root);
    whole->mDownsampleFactor = 2;
    const Picture both = OffscreenSurface(GetParam(), kWidth, kHeight).Draw(whole);
    for (int y = 0; y < kHeight; ++y)
        ASSERT_TRUE(IsNear(both.At(kWidth / 2, y), y % 2 == 0 ? kGrey : kRed, 2)) << y;
    // At full size only the first field is shown, stretched.
    const Picture first = OffscreenSurface(GetParam(), kWidth, kHeight).Draw(root);
    for (int y = 0; y < kHeight; ++y)
        ASSERT_TRUE(IsNear(first.At(kWidth / 2, y), kGrey, 2)) << y;
}

} // namespace
} // namespace NuvexaIF
