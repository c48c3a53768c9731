/*
 * Draws small layer trees without a display on both kinds of device and reads the pixels back. The
 * tests hang layers under the fixture's root, or under a root of their own, draw through the
 * shared surface and compare single pixels with values worked out by hand or by a plain reference.
 * Tolerances appear where 8-bit blending or filtering may round differently; elsewhere the match
 * is exact. The last test instead draws random trees on two OpenGL surfaces, one with its
 * shortcuts switched off, and compares the pictures with each other.
 */
#include "engine/NXInterpolator.h"
#include "model/layer/NXLayerTransaction.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/scene/Scene.h"

#include <gmock/gmock.h>

#include <cmath>
#include <random>

namespace NuvexaIF {
namespace {

using namespace tovikmediatypes;
using namespace nuvexatest;

constexpr int kWidth = 96, kHeight = 64;
constexpr Color kOpaqueRed{1, 0, 0, 1}, kOpaqueGreen{0, 1, 0, 1}, kOpaqueBlue{0, 0, 1, 1};

// Starts from the whole table and keeps the YCbCr formats and the two 8-bit RGB ones named here.
std::vector<PixelFormat> ListDrawableFormats()
{
#define LIST_FORMAT(id, name, word) kPixelFormat_##id,
    std::vector<PixelFormat> formats{TOVIK_PIXEL_FORMATS(LIST_FORMAT)};
    std::erase_if(formats, [](PixelFormat inFormat) {
        return !inFormat.properties.IsYCbCr() && inFormat != kPixelFormat_BGRA_4444_8u &&
               inFormat != kPixelFormat_ARGB_4444_8u;
    });
    return formats;
}

// The seed is fixed, and the standard defines this generator's sequence, so the table is the same
// in each run. Random entries show up swapped axes, which a smooth table could hide.
std::shared_ptr<ColorTable> MakeRandomTable()
{
    auto table = std::make_shared<ColorTable>();
    std::mt19937 random(7);
    for (ColorTable::Entry& entry : table->entries)
        entry = {uint8_t(random()), uint8_t(random()), uint8_t(random())};
    return table;
}

// A slow reference for the device's lookup. It weighs each entry of the table by its nearness to
// the colour on the three axes; at most the eight corners around the colour get a weight above
// zero, and their weights add up to 1.
RGB LookUp(const ColorTable& inTable, const RGB& inColor)
{
    constexpr int kPoints = ColorTable::kPointsPerAxis;
    double red = 0, green = 0, blue = 0;
    for (int i = 0; const ColorTable::Entry& entry : inTable.entries) {
        // Falls from 1 at the point itself to 0 at its neighbours. Level 0 lies on the first point
        // and 255 on the last, so the ends need no special case.
        const auto nearness = [](int inLevel, int inPoint) {
            return std::max(0.0, 1 - std::abs(inLevel * (kPoints - 1) / 255.0 - inPoint));
        };
        // Red runs fastest in the table, then green, then blue, so the index splits into its three
        // coordinates by dividing by the points per axis.
        const double weight = nearness(inColor.red, i % kPoints) * nearness(inColor.green, i / kPoints % kPoints) *
                              nearness(inColor.blue, i / kPoints / kPoints);
        red += weight * entry.red;
        green += weight * entry.green;
        blue += weight * entry.blue;
        ++i;
    }
    // Rounded once, after the sum, so that the reference adds no error of its own at each corner.
    return {int(std::lround(red)), int(std::lround(green)), int(std::lround(blue))};
}

class OffscreenDrawing : public testing::TestWithParam<NXDeviceKind> {
protected:
    Picture Draw(std::shared_ptr<NXInterpolator> inLook = nullptr) { return mSurface.Draw(mRoot, std::move(inLook)); }
    // Renders without the picture that Draw returns, for tests that need to know whether the
    // device reports success.
    bool Fills() { return mSurface.Get().RenderLayerTree(NXLayerTransaction::Create(mRoot), nullptr); }

    // Must stay above the surface: members are built in this order and destroyed in reverse, so
    // the setting covers the surface's whole life.
    const ScopedVariable mNoDisplay{"DISPLAY", nullptr};
    OffscreenSurface mSurface{GetParam(), kWidth, kHeight};
    const std::shared_ptr<NXRootLayer> mRoot = std::make_shared<NXRootLayer>(kRootLayerName, kWidth, kHeight, 0);
};

INSTANTIATE_TEST_SUITE_P(, OffscreenDrawing, testing::Values(NXDeviceKind::kOpenGL, NXDeviceKind::kDirect3D11),
                         testing::PrintToStringParamName());

TEST_P(OffscreenDrawing, EveryFormatIsUprightAndInItsOwnColours)
{
    // As an independent converter gives them, by matrix and range; neutral grey stays grey.
    constexpr RGB kConverted[2][2] = {{{179, 103, 53}, {188, 102, 44}}, {{186, 107, 49}, {196, 107, 41}}};
    const std::vector<PixelFormat> formats = ListDrawableFormats();
    // Guards the loop against a list that has shrunk, and makes whoever adds a drawable format
    // look at the expected colours.
    ASSERT_EQ(formats.size(), 26u);
    for (const PixelFormat format : formats) {
        SCOPED_TRACE(GetPixelFormatDisplayName(format));
        const PixelFormatProperties properties = format.properties;
        // In video range 255 lies above white and has to be clamped, so the same texel is white in
        // both ranges.
        const Texel white = properties.IsYCbCr() ? Texel{255, 128, 128, 255} : Texel{255, 255, 255, 255};
        // The white patch fills one corner alone, so a picture that is flipped or mirrored shows
        // it at one of the other three points.
        mRoot->mStillFrameRef = PaintFrame({format, kWidth, kHeight}, [&](int inX, int inY) {
            return inX < 32 && inY < 16 ? white : Texel{120, 90, 170, 255};
        });

        // The first index picks BT.709, the second video range. With neither, red is 120 + 1.402 x
        // (170 - 128) = 178.9, hence 179.
        const RGB expected = properties.IsYCbCr()
                                 ? kConverted[properties.Matrix() == ColorMatrix::kBT709][properties.IsVideoRange()]
                                 : RGB{120, 90, 170};
        const Picture picture = Draw();
        EXPECT_TRUE(IsNear(picture.At(8, 8), kWhite));
        for (const auto& [x, y] : {std::pair{87, 8}, {8, 55}, {87, 55}})
            EXPECT_TRUE(IsNear(picture.At(x, y), expected)) << x << ", " << y;
    }
}

TEST_P(OffscreenDrawing, AFittedRootLiesWhereItsViewSays)
{
    // 96 x 61 in 96 x 64: the view starts at the truncated 1.5, which leaves 2 rows below it.
    const auto root = std::make_shared<NXRootLayer>(kRootLayerName, kWidth, 61, 0);
    root->mStillFrameRef = MakeFlatFrame(kWidth, 61, {255, 255, 255, 255});
    const Picture picture = mSurface.Draw(root);
    // The exact match also shows that the 61 rows are drawn one to one, with no blended row at
    // either edge.
    for (int y = 0; y < kHeight; ++y)
        ASSERT_EQ(picture.At(48, y), y >= 1 && y < 62 ? kWhite : kBlack) << y;
}

TEST_P(OffscreenDrawing, HalfWidthPixelsAreFittedAtTheirRealShape)
{
    // 64 x 32 pixels of twice the width are 128 x 32 seen, and fill 96 x 24.
    const auto root = std::make_shared<NXRootLayer>(kRootLayerName, 64, 32, 0);
    root->mLayerProperties.mHorizontalDownsampleOnly = true;
    root->mStillFrameRef = MakeFlatFrame(64, 32, {255, 255, 255, 255});
    const Picture picture = mSurface.Draw(root);
    // The scale is 96 / 128 = 0.75, so the 32 rows become 24 and start at (64 - 24) / 2 = 20.
    for (int y = 0; y < kHeight; ++y)
        ASSERT_EQ(picture.At(0, y), y >= 20 && y < 44 ? kWhite : kBlack) << y;
    EXPECT_EQ(picture.At(kWidth - 1, 32), kWhite);

    // So is a layer's: 48 x 32 of them are 96 x 32, and fill 48 x 16 of a layer of 48 x 64.
    const auto parent = std::make_shared<NXRootLayer>(kRootLayerName, kWidth, kHeight, 0);
    // The first two numbers are the layer's centre, measured from its parent's top left corner,
    // and the next two its size.
    NXLayer& layer = AddLayer(*parent, 48, 32, 48, 64);
    layer.mLayerProperties.mHorizontalDownsampleOnly = true;
    layer.mStillFrameRef = MakeFlatFrame(48, 32, {255, 255, 255, 255});
    const Picture framed = mSurface.Draw(parent);
    // Here 96 x 32 must go into a width of 48, so the scale is 0.5 and the 16 rows start at (64 -
    // 16) / 2 = 24.
    for (int y = 0; y < kHeight; ++y)
        ASSERT_EQ(framed.At(30, y), y >= 24 && y < 40 ? kWhite : kBlack) << y;
    for (int x = 0; x < kWidth; ++x)
        ASSERT_EQ(framed.At(x, 32), x >= 24 && x < 72 ? kWhite : kBlack) << x;
}

TEST_P(OffscreenDrawing, OpacityMultipliesDownTheTreeAndTheRootsCountsTwice)
{
    NXLayer& parent = AddLayer(*mRoot, 24, 32, 48, 64, kOpaqueRed);
    parent.mLayerProperties.mValues[kNXOpacity] = 0.5f;
    AddLayer(parent, 24, 16, 48, 32, kOpaqueGreen).mLayerProperties.mValues[kNXOpacity] = 0.5f;
    AddLayer(*mRoot, 72, 32, 48, 64, kOpaqueBlue);

    const Picture picture = Draw();
    EXPECT_TRUE(IsNear(picture.At(24, 48), {128, 0, 0}));
    // The child's opacity is 0.5 x 0.5 = 0.25. Over the parent's red of 128 that leaves 128 x 0.75
    // = 96 and adds 255 x 0.25 = 64 of green.
    EXPECT_TRUE(IsNear(picture.At(24, 16), {96, 64, 0}));
    EXPECT_EQ(picture.At(72, 32), kBlue);

    mRoot->mLayerProperties.mValues[kNXOpacity] = 0.5f;
    // The blue layer is itself opaque, so the root's 0.5 taken twice gives 255 x 0.25 = 64; taken
    // once it would be 128.
    EXPECT_TRUE(IsNear(Draw().At(72, 32), {0, 0, 64}));
}

TEST_P(OffscreenDrawing, RotationTurnsClockwiseAboutTheCentre)
{
    NXLayer& arm = AddLayer(*mRoot, 48, 32, 48, 8, kOpaqueRed);
    // Sits at the arm's right end, which a clockwise quarter turn brings to the bottom.
    AddLayer(arm, 44, 4, 8, 8, kOpaqueGreen);
    arm.mLayerProperties.mValues[kNXAngle] = 90;

    const Picture picture = Draw();
    // The turned arm covers rows 8 to 56 and columns 44 to 52. The last point, 68, lies on the arm
    // as it was before the turn and must be empty.
    EXPECT_EQ(picture.At(48, 12), kRed);
    EXPECT_EQ(picture.At(48, 52), kGreen);
    EXPECT_EQ(picture.At(68, 32), kBlack);
}

TEST_P(OffscreenDrawing, NestedClipsIntersectAndEndWithTheirLayer)
{
    NXLayer& outer = AddLayer(*mRoot, 30, 30, 40, 40);  // 10 to 50 on both axes.
    NXLayer& diamond = AddLayer(outer, 40, 20, 28, 28); // About (50, 30), reaching 19.8 along the axes.
    diamond.mLayerProperties.mValues[kNXAngle] = 45;
    outer.mLayerProperties.mMaskToBounds = diamond.mLayerProperties.mMaskToBounds = true;
    // Far larger than both clips, so the edges of the red area are those of the clips and not of
    // this layer.
    AddLayer(diamond, 14, 14, 400, 400, kOpaqueRed);
    // Drawn after the clipped subtree and outside both clips, so it appears whole only if they
    // ended with their layers.
    AddLayer(*mRoot, 80, 50, 10, 10, kOpaqueBlue);

    const Picture picture = Draw();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < 70; ++x) {
            // For a square standing on its corner, the sum of the distances along the axes is
            // constant on the edge: half the side times the root of 2, 14 x 1.414 = 19.8.
            const double reach = std::abs(x + 0.5 - 50) + std::abs(y + 0.5 - 30);
            // Pixels within 1 of the slanted edge are skipped, as their coverage depends on how
            // the device rasterizes it.
            if (std::abs(reach - 19.8) > 1) {
                ASSERT_EQ(picture.At(x, y), reach < 19.8 && x < 50 ? kRed : kBlack) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(picture.At(80, 50), kBlue);
}

TEST_P(OffscreenDrawing, HiddenSubtreesAndThoseWithoutTheirUpdateAreLeftOut)
{
    NXLayer& hidden = AddLayer(*mRoot, 24, 32, 48, 64);
    hidden.mLayerProperties.mHidden = true;
    NXLayer& segment = AddLayer(*mRoot, 72, 32, 48, 64);
    segment.mLayerProperties.mRequiresUpdate = true;
    // Each child covers its parent completely, so a black centre means that the child was left out
    // along with it.
    for (NXLayer* parent : {&hidden, &segment})
        AddLayer(*parent, 24, 32, 48, 64, kOpaqueRed);
    EXPECT_EQ(Draw().At(24, 32), kBlack);
    EXPECT_EQ(Draw().At(72, 32), kBlack);

    const auto transaction = NXLayerTransaction::Create(mRoot);
    // The update's own frame is blue, so the red seen below can come only from the child, which
    // returns together with its parent.
    ShowOnce(*transaction, segment, MakeFlatFrame(48, 64, {0, 0, 255, 255}));
    EXPECT_EQ(mSurface.Draw(transaction).At(72, 32), kRed);
}

TEST_P(OffscreenDrawing, TransparentPixelsAddNoColour)
{
    AddLayer(*mRoot, 48, 32, 96, 64, kOpaqueBlue);
    AddLayer(*mRoot, 48, 32, 96, 64).mStillFrameRef =
        PaintFrame({kPixelFormat_BGRA_4444_8u, kWidth, kHeight}, [](int inX, int) {
            return Texel{255, 200, 0, uint8_t(inX < 48 ? 0 : 64)};
        });
    // Colour is weighted by its alpha. Where alpha is 0 the 255 of red adds nothing; at 64 the
    // blend gives 255 x 64 / 255 = 64, 200 x 64 / 255 = 50, and 191 left of the blue.
    const Picture picture = Draw();
    EXPECT_EQ(picture.At(20, 32), kBlue);
    EXPECT_TRUE(IsNear(picture.At(70, 32), {64, 50, 191}));
}

TEST_P(OffscreenDrawing, ALookupTableIsTrilinearAlsoForACachedStill)
{
    std::mt19937 random(3);
    mRoot->mStillFrameRef = PaintFrame({kPixelFormat_BGRA_4444_8u, kWidth, kHeight}, [&](int, int) {
        return Texel{uint8_t(random()), uint8_t(random()), uint8_t(random()), 255};
    });
    // Drawn first without the table, so that the next drawing meets a still the surface has
    // already shown.
    const Picture plain = Draw();
    const auto table = MakeRandomTable();
    const Picture looked = Draw(NXInterpolator::Create(table, nullptr));
    // A step of 13 shares no factor with the width of 96, so the samples wander over the columns
    // while the costly reference runs for a thirteenth of the pixels.
    for (int i = 0; i < kWidth * kHeight; i += 13)
        ASSERT_TRUE(IsNear(looked.At(i % kWidth, i / kWidth), LookUp(*table, plain.At(i % kWidth, i / kWidth)), 2))
            << i;
    // The same still without the table must match exactly; a table applied to the cached picture
    // itself would show here.
    EXPECT_TRUE(IsNear(Draw(), plain, 0));
}

TEST_P(OffscreenDrawing, AFrameThatIsNotWholeIsReported)
{
    EXPECT_TRUE(Fills());
    mRoot->mStillFrameRef = MakeFlatFrame(kWidth, kHeight, {9, 9, 9, 255});
    // The frame's data begins with its header. One more row there, with the block left as it was,
    // makes the header claim more than the block holds.
    static_cast<VideoFrameHeader*>(mRoot->mStillFrameRef->GetData())->height += 1;
    EXPECT_FALSE(Fills()) << "the planes pass the end of the frame";
    // The damaged frame is taken away so that the failures below have no cause but the buffer or
    // the bounds.
    mRoot->mStillFrameRef = nullptr;

    std::vector<uint8_t> pixels(kWidth * kHeight * 4, 0x55);
    mSurface.Get().SetReadbackBuffer(pixels.data(), pixels.size() - 1, kWidth * 4);
    EXPECT_FALSE(Fills()) << "the buffer is too small";
    mSurface.Get().SetReadbackBuffer(pixels.data(), pixels.size(), kWidth * 4 - 4);
    EXPECT_FALSE(Fills()) << "its rows are too short";
    // The full buffer is put back first, which leaves the empty bounds as the sole reason to
    // refuse.
    mSurface.Get().SetReadbackBuffer(pixels.data(), pixels.size(), kWidth * 4);
    mSurface.Get().SetSurfaceBounds({0, 0, 0, kHeight});
    EXPECT_FALSE(Fills()) << "the surface is empty";
    // The buffer was handed over in three refused drawings, and none of them may have written a
    // byte to it.
    EXPECT_THAT(pixels, testing::Each(0x55));
}

// Adds two layers to the parent and, while depth remains, two to each of those: two layers at
// depth 0, six at depth 1. Sizes, positions, clips and frames are picked to mix cases that a
// shortcut may take with near misses.
void AddRandomLayers(NXLayer& ioParent, std::mt19937& ioRandom, float inAngle, int inDepth)
{
    // A value listed twice is picked twice as often, which favours full-size, unturned and opaque
    // layers.
    const auto oneOf = [&](std::initializer_list<float> inChoices) {
        return inChoices.begin()[ioRandom() % inChoices.size()];
    };
    for (int i = 0; i < 2; ++i) {
        const float width = oneOf({96, 96, 32, 21}), height = width == 96 ? 64 : 20;
        // C++ leaves the order of evaluating these arguments open, so a seed may give another tree
        // with another compiler. The comparison still holds, as both surfaces draw the same tree.
        NXLayer& layer = AddLayer(ioParent, oneOf({48, 48, 16, 30.5f, 90}), oneOf({32, 32, 10, 60}), width, height,
                                  {oneOf({0, 0.3f}), oneOf({0.7f, 1}), 0.5f, oneOf({0, 0, 0.5f, 1})});
        layer.mLayerProperties.mValues[kNXOpacity] = oneOf({1, 1, 0.6f});
        layer.mLayerProperties.mValues[kNXAngle] = oneOf({0, 0, inAngle});
        layer.mLayerProperties.mMaskToBounds = oneOf({0, 1});
        // Kind 0 has no frame, 1 is planar video, 2 is BGRA with varying alpha and 3 is BGRA that
        // is opaque.
        if (const int kind = ioRandom() % 4; kind > 0) {
            const VideoFrameLayout layout{kind == 1 ? kPixelFormat_YUV_420_MPEG4_FRAME_PICTURE_PLANAR_8u_709
                                                    : kPixelFormat_BGRA_4444_8u,
                                          int(width), int(height)};
            layer.mStillFrameRef = PaintFrame(layout, [&](int inX, int inY) {
                return Texel{uint8_t(inX * 9), uint8_t(inY * 11), 99, uint8_t(kind == 2 ? inX * 7 : 255)};
            });
        }
        if (inDepth > 0)
            AddRandomLayers(layer, ioRandom, inAngle, inDepth - 1);
    }
}

TEST(OpenGLShortcuts, LeaveThePixelsTheSame)
{
    OffscreenSurface quick(NXDeviceKind::kOpenGL, kWidth, kHeight);
    const auto empty = std::make_shared<NXRootLayer>(kRootLayerName, kWidth, kHeight, 0);
    quick.Draw(empty); // The switch is read at set-up, for which this waits.
    // Stays set until the test ends, and must come after the first surface's drawing and before
    // the second surface is made.
    const ScopedVariable longWay("TOVIK_DEBUG", "NX_OpenGLShortcuts=0");
    OffscreenSurface literal(NXDeviceKind::kOpenGL, kWidth, kHeight);
    literal.Draw(empty);

    for (unsigned seed = 0; seed < 90; ++seed) {
        std::mt19937 random(seed);
        const auto root = std::make_shared<NXRootLayer>(kRootLayerName, kWidth, kHeight, 0);
        // Filtering a slanted picture now and then rounds the other way.
        const bool slanted = seed % 3 == 0;
        // An odd seed gives nested layers, an even one a single level. A quarter turn maps pixels
        // onto pixels, so there the two pictures have to be identical.
        AddRandomLayers(*root, random, slanted ? 30 : 90, seed % 2);
        ASSERT_TRUE(IsNear(quick.Draw(root), literal.Draw(root), slanted ? 1 : 0)) << "seed " << seed;
    }
}

} // namespace

} // namespace NuvexaIF
