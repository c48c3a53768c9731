/*
 * Draws the same layer tree on a Direct3D 11 and an OpenGL device and compares the pixels. The
 * fixture owns the two devices, the root layer and an optional look; a test changes the tree or
 * the look and then asks DevicesAgree, which renders through Draw. Setup comes before a device's
 * first draw, and a release at the end. Other tests check upload timing, the size limit, and the
 * text and pixels of the heads-up display.
 */
#include "output/d3d11/NXGPUDevice.h"
#include "engine/NXInterpolator.h"
#include "model/clip/NXStillFrame.h"
#include "model/layer/NXLayer.h"
#include "model/layer/NXLayerPropertyUpdate.h"
#include "model/layer/NXLayerTransaction.h"
#include "output/DeviceFactory.h"
#include "output/DrawLayerTree.h"
#include "tests/support/scene/Scene.h"

#include <gmock/gmock.h>

#include <cmath>

namespace NuvexaIF {
namespace {

using namespace tovikmediatypes;
using nuvexatest::Picture;

constexpr int kWidth = 96, kHeight = 64;

#define LIST_FORMAT(id, name, word) kPixelFormat_##id,
// The macro turns the library's format list into an array, so a format added to that list is
// tested too.
constexpr PixelFormat kAllFormats[] = {TOVIK_PIXEL_FORMATS(LIST_FORMAT)};

// Swaps red and blue, and darkens green by the factor.
std::shared_ptr<NXInterpolator> MakeLook(double inGreenFactor)
{
    constexpr int kPoints = ColorTable::kPointsPerAxis;
    const auto table = std::make_shared<ColorTable>();
    // Spreads the points evenly over 0 to 255, ends included. With a green factor of 0.5 the
    // highest green point becomes 127.5, which is rounded to 128.
    const auto level = [](double inPoint) { return static_cast<uint8_t>(std::lround(inPoint * 255 / (kPoints - 1))); };
    for (int i = 0; auto& entry : table->entries) {
        // The last component runs fastest: it steps with each entry, the first one after kPoints
        // squared entries.
        entry = {level(i / kPoints / kPoints), level(i / kPoints % kPoints * inGreenFactor), level(i % kPoints)};
        ++i;
    }
    return NXInterpolator::Create(table, nullptr);
}

// Draws each tree on both accelerated devices.
class GPUDeviceAgainstOpenGL : public testing::Test {
protected:
    void SetUp() override
    {
        // Both devices are requested as OpenGL, and an option turns one into Direct3D 11. Were it
        // ignored, OpenGL would be compared with itself and agree.
        ASSERT_EQ(mDirect3D->GetKind(), NXDeviceKind::kDirect3D11);
        mOpenGL->DoAsynchronousSetup();
        mDirect3D->DoAsynchronousSetup();
    }

    void TearDown() override
    {
        for (const auto& device : {mOpenGL, mDirect3D}) {
            if (device->PrepareForWork())
                device->ReleaseResources();
        }
    }

    // Renders the root at a whole multiple of 96 by 64. The buffer starts zeroed; if the device
    // can't prepare, the draw is skipped and the failure is recorded without stopping the test.
    Picture Draw(NXDevice& ioDevice, int inScale = 1)
    {
        const int width = kWidth * inScale, height = kHeight * inScale;
        std::vector<uint8_t> pixels(size_t(width * height * 4));
        ioDevice.SetSurfaceBounds({0, 0, width, height});
        EXPECT_TRUE(ioDevice.PrepareForWork() && DrawLayerTree(ioDevice, *NXLayerTransaction::Create(mRoot), mLook,
                                                               {pixels.data(), pixels.size(), size_t(width * 4)}));
        return Picture::FromBottomRowFirst(pixels.data(), width, height);
    }

    testing::AssertionResult DevicesAgree(int inScale = 1)
    {
        return IsNear(Draw(*mDirect3D, inScale), Draw(*mOpenGL, inScale), 1);
    }

    const std::shared_ptr<NXDevice> mOpenGL = CreateOutputDevice(NXDeviceKind::kOpenGL, false, {}, false);
    const std::shared_ptr<NXDevice> mDirect3D =
        CreateOutputDevice(NXDeviceKind::kOpenGL, false, {.useDirect3D11 = 1}, false);
    const std::shared_ptr<NXRootLayer> mRoot = std::make_shared<NXRootLayer>(kRootLayerName, kWidth, kHeight, 0);
    // Null means that the tree is drawn without a look.
    std::shared_ptr<NXInterpolator> mLook;
};

TEST_F(GPUDeviceAgainstOpenGL, NoiseInEveryFormat)
{
    for (const PixelFormat format : kAllFormats) {
        for (const FieldType fields : {FieldType::kProgressive, FieldType::kUpperFirst}) {
            mRoot->mStillFrameRef = MakeNoise({format, kWidth, kHeight, fields});
            EXPECT_TRUE(DevicesAgree()) << GetPixelFormatDisplayName(format) << ", field type " << int(fields);
        }
    }
}

TEST_F(GPUDeviceAgainstOpenGL, CachedFramesKeepTheirOwnMatrixAndSizeAndTakeTheCurrentLook)
{
    AddLayer(*mRoot, 24, 32, 48, 64).mStillFrameRef = MakeNoise({kPixelFormat_UYVY_422_8u, 48, 64});
    AddLayer(*mRoot, 72, 16, 32, 16).mStillFrameRef = MakeNoise({kPixelFormat_UYVY_422_8u_709, 32, 16});
    // The frames stay the same while the look changes, so a look stored in a cached texture would
    // show in the next round. Ending without a look catches one that lingers.
    for (const auto& look :
         {std::shared_ptr<NXInterpolator>(), MakeLook(1), MakeLook(0.5), std::shared_ptr<NXInterpolator>()}) {
        mLook = look;
        EXPECT_TRUE(DevicesAgree());
    }
}

TEST_F(GPUDeviceAgainstOpenGL, ClippedTranslucentTreeAlsoAfterAResizeAndASecondSetUp)
{
    mRoot->mLayerProperties.mValues[kNXBlue] = 0.4f;
    NXLayer* parent = mRoot.get();
    for (int depth = 0; depth < 10; ++depth) { // two more than the stencil buffer has bits
        // Each layer is nested in the one before and clips its children, so the clips stack up ten
        // deep.
        parent = &AddLayer(*parent, 33, 23, 60, 40, {0.1f * float(depth), 0.8f, 0.3f, 0.5f});
        parent->mLayerProperties.mMaskToBounds = true;
    }
    NXLayer& sibling = AddLayer(*mRoot, 76, 44, 24, 16, {1, 0, 0, 0.7f});
    sibling.mLayerProperties.mMaskToBounds = true;
    sibling.mLayerProperties.mValues[kNXAngle] = 90;
    sibling.mLayerProperties.mValues[kNXOpacity] = 0.8f;
    AddLayer(sibling, 0, 0, 32, 16).mStillFrameRef = MakeNoise({kPixelFormat_BGRA_4444_8u, 32, 16});
    AddLayer(*mRoot, 10, 56, 12, 8, {1, 1, 1, 1}).mLayerProperties.mValues[kNXTransform] = 3;

    EXPECT_TRUE(DevicesAgree());
    EXPECT_TRUE(DevicesAgree(2));
    // A second setup without a release must leave the device usable. After a release, access fails
    // until the device is set up again.
    mDirect3D->DoAsynchronousSetup();
    EXPECT_TRUE(DevicesAgree());
    mDirect3D->ReleaseResources();
    EXPECT_FALSE(mDirect3D->BeginAccess());
    mDirect3D->DoAsynchronousSetup();
    EXPECT_TRUE(DevicesAgree());
}

TEST_F(GPUDeviceAgainstOpenGL, AFrameIsUploadedByItsFirstDrawWhichOnlyPerformanceTimersTime)
{
    const std::shared_ptr<NXDevice> timed =
        CreateOutputDevice(NXDeviceKind::kOpenGL, false, {.useDirect3D11 = 1}, true);
    timed->DoAsynchronousSetup();
    const auto still = MakeNoise({kPixelFormat_YUV_420_MPEG2_FRAME_PICTURE_PLANAR_8u_709, kWidth, kHeight});
    mRoot->mStillFrameRef = still;
    // Points into the still, which must outlive it. Sharing the still's id is what makes the
    // lookup below and the draw meet in the cache.
    const LayerFrame frame{
        .id = still->GetFrameId(), .header = &still->GetHeader(), .pixels = still->GetRow(0), .cacheable = true};

    // Each finds the container that the draw will take from its cache.
    for (NXDevice* device : {mOpenGL.get(), mDirect3D.get(), timed.get()}) {
        SCOPED_TRACE(device == timed.get() ? "timed" : device == mOpenGL.get() ? "OpenGL" : "Direct3D");
        ASSERT_TRUE(device->PrepareForWork());
        const std::shared_ptr<NXTextureContainer> container = device->GetTextureContainer(frame);
        ASSERT_TRUE(container);
        EXPECT_TRUE(container->IsUploadPending());
        EXPECT_EQ(container->GetLastUploadTime(), 0);
        Draw(*device);
        EXPECT_FALSE(container->IsUploadPending());
        // The upload time stays 0 without timers, so a value above 0 is expected for the timed
        // device alone.
        EXPECT_EQ(container->GetLastUploadTime() > 0, device == timed.get());
    }
    // TearDown knows only the fixture's two devices, so this one is released here.
    ASSERT_TRUE(timed->PrepareForWork());
    timed->ReleaseResources();
}

TEST_F(GPUDeviceAgainstOpenGL, OnlyDirect3DTruncatesAWidthInSquarePixels)
{
    // 4 x 11/8 is 5.5, which the layer enlarges sixteen times.
    mRoot->mStillFrameRef =
        PaintFrame({kPixelFormat_BGRA_4444_8u, 4, 4, FieldType::kProgressive, {11, 8}}, [](int, int) {
            return Texel{255, 255, 255, 255};
        });
    const auto widthOn = [&](NXDevice& ioDevice) {
        const Picture picture = Draw(ioDevice);
        int width = 0;
        for (int x = 0; x < kWidth; ++x)
            width += picture.At(x, kHeight / 2) != nuvexatest::kBlack;
        return width;
    };
    // Direct3D cuts 5.5 to 5, and 5 x 16 is 80; OpenGL keeps the fraction, and 5.5 x 16 is 88.
    EXPECT_EQ(widthOn(*mDirect3D), 80);
    EXPECT_EQ(widthOn(*mOpenGL), 88);
}

TEST_F(GPUDeviceAgainstOpenGL, ASizeAboveTheLimitSkipsOnlyThatFrame)
{
    AddLayer(*mRoot, 20, 20, 10, 10, {1, 0, 0, 1});
    // Filled with a mark, so that a pixel written by the refused draw would show.
    std::vector<uint8_t> pixels(8193 * 4, 0x55);
    mDirect3D->SetSurfaceBounds({0, 0, 8193, 1});
    EXPECT_FALSE(DrawLayerTree(*mDirect3D, *NXLayerTransaction::Create(mRoot), nullptr,
                               {pixels.data(), pixels.size(), pixels.size()}));
    EXPECT_THAT(pixels, testing::Each(0x55));
    // The refusal isn't lasting: Draw sets a normal size again and both devices match.
    EXPECT_TRUE(DevicesAgree());
}

TEST(GPUDeviceHeadsUp, TextListsTheFrameAndHoldsASlowOne)
{
    const NXRootLayer root(kRootLayerName, 640, 360, 0);
    const auto header = MakeVideoFrameHeader({kPixelFormat_UYVY_422_8u, 720, 480, FieldType::kLowerFirst, {10, 11}});
    // The frame rate comes from 1001 and 30000: 30000 / 1001 is 29.97.
    HeadsUpInfo info = {&*header, 12, 34, 1001, 30000, 2, HeadsUpTimings{0.001f, 0.25f, 0.002f}};
    HeadsUpText text;
    EXPECT_THAT(
        text.Compose(root, info),
        testing::StartsWith(
            "Number: 12 : 34\nLayer: root\nWidth: 720\nHeight: 480\nFormat: UYVY_422_8u\nAspect Ratio: 10 : 11\n"
            "Field Type: 2\nDX Enabled: 1\nFrame rate: 29.97\nFrames Dropped: 2\n"
            "Opacity: 1.00   z:0.000   angle:0.000\nbkgColor(r,g,b,a)(0.00,0.00,0.00,0.00)\n"
            "bounds(cx,cy,w,h): ( 320.0, 180.0, 640.0, 360.0)\n|1.0000,0.0000,0.0000,0.0000|\n"));

    // The slow 250 ms from the first call is held for 32 further calls, although the current time
    // is 125 ms. The 33rd shows 125 ms for both.
    info.timings->currentDeviceRender = 0.125f;
    for (int call = 1; call <= 33; ++call)
        EXPECT_THAT(text.Compose(root, info), testing::HasSubstr(call < 33 ? "(250ms)  125ms" : "(125ms)  125ms"));
}

TEST(GPUDeviceHeadsUp, DrawsWithTheBuiltInFontOnlyWhenSwitchedOn)
{
    constexpr int kSide = 640;
    const NXRootLayer root(kRootLayerName, kSide, kSide, 0);
    NXGPUDevice device({}, false);
    device.DoAsynchronousSetup();
    const auto draw = [&] {
        std::vector<uint8_t> pixels(kSide * kSide * 4);
        EXPECT_TRUE(device.BeginAccess() && device.SetupViewport({0, 0, kSide, kSide}, root));
        device.BeginFrame(0, 0, 1);
        device.DrawHeadsUpDisplay(root, {}, false);
        EXPECT_TRUE(device.EndFrame({pixels.data(), pixels.size(), kSide * 4}));
        return Picture::FromBottomRowFirst(pixels.data(), kSide, kSide);
    };
    // Adds up the red of a block 16 pixels wide, with i % 16 as the column and i / 16 as the row.
    const auto inkOf = [](const Picture& inPicture, int inLeft, int inTop, int inRows) {
        int ink = 0;
        for (int i = 0; i < 16 * inRows; ++i)
            ink += inPicture.At(inLeft + i % 16, inTop + i / 16).red;
        return ink;
    };

    EXPECT_EQ(inkOf(draw(), 0, 32, 16), 0);
    device.SetHeadsUpDisplay(true);
    const Picture picture = draw();
    // Line 2 reads "Layer: root", and an upright L is heavier below.
    EXPECT_GT(inkOf(picture, 0, 40, 8), inkOf(picture, 0, 32, 8));
    // Characters are 16 pixels wide. Index 6 is the space after "Layer:", which has no ink, and
    // the eleven characters end at 176, where the blue starts.
    EXPECT_EQ(inkOf(picture, 6 * 16, 32, 16), 0);
    EXPECT_EQ(picture.At(11 * 16 - 1, 32), nuvexatest::kBlack);
    EXPECT_EQ(picture.At(11 * 16, 32), nuvexatest::kBlue);
}

} // namespace

} // namespace NuvexaIF
