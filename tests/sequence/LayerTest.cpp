/*
 * Tests layer updates, which pair layer properties with a video frame, and the tree of layers that
 * such properties describe. An update gets its frame by copying the caller's pixels, as a bare
 * header for a layer without a picture, or by mapping a shared block when it is first read.
 * CountingBlock records that mapping and its release, and Named makes simple properties to build
 * layers from.
 */
#include "libs/core/Trace.h"
#include "libs/medialink/BinaryReference.h"
#include "model/layer/LayerDump.h"
#include "model/layer/NXLayer.h"
#include "model/layer/NXLayerPropertyUpdate.h"

#include <gmock/gmock.h>

#include <numeric>
#include <sstream>

namespace NuvexaIF {
namespace {

using testing::HasSubstr;

constexpr uint32_t kHeaderSize = tovikmediatypes::GetVideoFrameHeaderPaddedSize();

// The header announces a 2 x 2 picture, 16 bytes of pixels, whatever inSize is, so a block can be
// too short for its own header. The constructor writes to bytes directly, which leaves maps at 0.
struct CountingBlock : processcoordination::BinaryReference {
    explicit CountingBlock(size_t inSize) : bytes(inSize)
    {
        tovikmediatypes::WriteVideoFrameHeader(bytes.data(),
                                               *tovikmediatypes::MakeVideoFrameHeader({.width = 2, .height = 2}));
    }
    uint32_t GetSize() const override { return bytes.size(); }
    void* GetData() override
    {
        ++maps;
        return bytes.data();
    }
    void ReleaseData(const void* inData) override { releases += inData == bytes.data(); }

    std::vector<uint8_t> bytes;
    int maps = 0;
    int releases = 0;
};

NXLayerProperties Named(const std::string& inName, float inZPosition = 0)
{
    NXLayerProperties properties;
    properties.mLayerName = inName;
    properties.SetDefaults();
    properties.mValues[kNXZPosition] = inZPosition;
    return properties;
}

TEST(LayerUpdate, KeepsItsOwnCopyOfAPicture)
{
    std::vector<uint8_t> pixels(3 * 12);
    std::iota(pixels.begin(), pixels.end(), 1);
    const auto original = pixels;
    // Two pixels need 8 of the 12 bytes in a row, so the copy has to keep the padding as well: 3 *
    // 12 = 36 bytes.
    const NXLayerPropertyUpdate update(nullptr, 4, 3, 2, 3, 12, pixels.data());
    std::ranges::fill(pixels, 0);

    const auto& header = *update.GetLayerVideoFrameHeader();
    EXPECT_EQ(std::tuple(header.width, header.height, header.rowBytes), std::tuple(2, 3, 12u));
    EXPECT_EQ(header.pixelAspectRatio, tovikmediatypes::PixelAspectRatio(4, 3));
    ASSERT_EQ(header.GetPixelDataSize(), original.size());
    EXPECT_TRUE(std::equal(original.begin(), original.end(), update.GetLayerVideoFrameData()));
    EXPECT_EQ(update.mLayerProperties.mValues[kNXCenterY], 1.5f);
    EXPECT_FALSE(update.mLayerProperties.mContentId.IsNil());
}

TEST(LayerUpdate, NamesItsTreeWithoutKeepingItAlive)
{
    auto root = std::make_shared<NXRootLayer>(kRootLayerName, 0, 0, 0);
    const std::weak_ptr<NXRootLayer> watch = root;
    std::ostringstream address;
    // The address is written down now because root is reset before the trace is searched.
    address << root.get();
    const uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};

    tovikcore::SetTraceLevels("NXLayerPropertyUpdate=6");
    testing::internal::CaptureStderr();
    {
        NXLayerPropertyUpdate update;
        update.SetLayerVideoFrameData(root, 1, 1, 2, 1, 8, pixels);
        root.reset();
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(update.GetLayerVideoFrameHeader()->width, 2);
        EXPECT_TRUE(std::equal(pixels, pixels + 8, update.GetLayerVideoFrameData()));
    }
    const std::string trace = testing::internal::GetCapturedStderr();
    tovikcore::SetTraceLevels("");
    const size_t line = trace.find("SetLayerVideoFrameData (this, mRootLayerRef");
    ASSERT_NE(line, std::string::npos);
    // The search ends with this trace line, so the same address in another line cannot satisfy it.
    EXPECT_THAT(trace.substr(line, trace.find('\n', line) - line), HasSubstr(", " + address.str() + ", "));
}

TEST(LayerUpdate, RefusesPicturesThatNoFrameCanHold)
{
    const uint8_t pixel[4] = {};
    // The first picture has valid rows, 16384 * 4 = 65536 bytes, but 65536 of them make 2^32
    // bytes, one more than a uint32_t can hold. The last reaches the same product from two
    // negative numbers, and 100 pixels would need rows of 400 bytes. The refusal has to come
    // before any copying, as pixel holds only 4 bytes.
    for (const auto& [width, height, rowBytes] :
         {std::tuple(16384, 65536, 65536), {1, -1, 4}, {-1, 1, -4}, {100, 1, 4}, {1, -65536, -65536}}) {
        NXLayerPropertyUpdate update;
        EXPECT_THROW(update.SetLayerVideoFrameData(1, 1, width, height, rowBytes, pixel), std::length_error) << width;
        EXPECT_EQ(update.GetLayerVideoFrameHeader(), nullptr);
    }
}

TEST(LayerUpdate, LayerWithoutAPictureGetsOnlyAHeader)
{
    // The header takes whole numbers, so 100.5 is cut to 100 and 1e30 is clamped to INT32_MAX,
    // while the properties keep the float itself.
    for (const auto& [size, whole] : {std::pair(100.5f, 100), {-1.f, -1}, {1e30f, INT32_MAX}}) {
        NXLayerProperties properties = Named("box");
        properties.SetCenteredSize(size, size);
        NXLayerPropertyUpdate update;
        update.SetLayerVideoFrameDataForLayer(properties);
        EXPECT_EQ(update.GetLayerVideoFrameHeader()->width, whole);
        EXPECT_EQ(update.GetLayerVideoFrameHeader()->totalSize, kHeaderSize);
        EXPECT_EQ(update.mLayerProperties.mValues[kNXWidth], size);
    }
}

// Both getters share one mapping, which lasts until the update is destroyed, so the pointers they
// return must not be used after that.
TEST(LayerUpdate, MapsASharedFrameOnceAndOnlyWhenItIsRead)
{
    const auto block = std::make_shared<CountingBlock>(kHeaderSize + 16);
    NXLayerProperties properties;
    properties.mBinaryData = block;
    {
        NXLayerPropertyUpdate update;
        update.SetLayerVideoFrameDataFromBinaryData(properties);
        EXPECT_EQ(block->maps, 0);
        EXPECT_EQ(update.GetLayerVideoFrameHeader()->width, 2);
        EXPECT_EQ(update.GetLayerVideoFrameData(), block->bytes.data() + kHeaderSize);
        EXPECT_FALSE(update.IsStillFrame());
        EXPECT_EQ(block->releases, 0);
    }
    EXPECT_EQ(std::pair(block->maps, block->releases), std::pair(1, 1));

    // Fifteen bytes cannot hold the picture that the header announces, and {} is a null block;
    // either way the data pointer is null.
    for (const auto& unusable : {std::make_shared<CountingBlock>(kHeaderSize + 15), {}}) {
        properties.mBinaryData = unusable;
        NXLayerPropertyUpdate update;
        update.SetLayerVideoFrameDataFromBinaryData(properties);
        EXPECT_EQ(update.GetLayerVideoFrameData(), nullptr);
    }
}

TEST(LayerUpdate, ChangesOnlyTheFloatsOfItsLayer)
{
    NXLayer layer(Named("layer"));
    NXLayerPropertyUpdate update;
    // Changing the last float reveals a copy that stops early.
    update.mLayerProperties.mValues.back() = 7;
    update.mLayerProperties.mHidden = true;
    update.CopyLayerPropertiesToLayer(layer);
    EXPECT_EQ(layer.mLayerProperties.mValues, update.mLayerProperties.mValues);
    EXPECT_FALSE(layer.mLayerProperties.mHidden);
    EXPECT_EQ(layer.mLayerProperties.mLayerName, "layer");
}

TEST(LayerTree, EqualDepthsKeepTheirOrder)
{
    NXRootLayer root(kRootLayerName, 0, 0, 0);
    for (int i = 0; i < 100; ++i)
        root.AddSublayer(std::make_shared<NXLayer>(Named(std::to_string(i), i % 2 ? -1 : 1)));
    root.SortSublayers();
    // Odd names have depth -1 and come first as 1, 3, up to 99; even ones follow, so position 50
    // holds 0. Only a stable sort guarantees the order within one depth.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(root.mSublayers[i]->mName, std::to_string(i < 50 ? 2 * i + 1 : 2 * (i - 50)));
}

TEST(LayerTree, DumpShowsTheMarkedLayersAtAnyDepth)
{
    NXRootLayer root(kRootLayerName, 0, 0, 0);
    root.AddSublayer(std::make_shared<NXLayer>(Named("child")));
    root.mSublayers[0]->AddSublayer(std::make_shared<NXLayer>(Named("grandchild")));
    root.mSublayers[0]->mSublayers[0]->mLayerProperties.mDumpLayer = true;

    tovikcore::SetTraceLevels("NXLayer=6");
    testing::internal::CaptureStderr();
    DumpLayer(root, false);
    const std::string dump = testing::internal::GetCapturedStderr();
    tovikcore::SetTraceLevels("");

    // The line count fixes the size of the whole dump, so extra output fails even when both texts
    // below are found.
    EXPECT_EQ(std::ranges::count(dump, '\n'), 16);
    EXPECT_THAT(dump, HasSubstr("  -ID-:  <2> <grandchild>"));
    EXPECT_THAT(dump, HasSubstr("  kNXOpacity: 1\r\n"));
}

} // namespace
} // namespace NuvexaIF
