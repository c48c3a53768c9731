/*
 * Checks that a packet takes the size in its frame header from the root layer it is given later,
 * not from the one it was made with, and that resetting the transaction releases the tree.
 */
#include "playback/NXSequencePlayerPacket.h"
#include "model/layer/NXLayer.h"
#include "model/layer/NXLayerPropertyUpdate.h"
#include "model/layer/NXLayerTransaction.h"

#include <gmock/gmock.h>

namespace NuvexaIF {
namespace {

TEST(NXSequencePlayerPacket, TakesItsSizeFromTheRootItIsGivenAndLetsGoOfItsTree)
{
    NXSequencePlayerPacket packet(std::make_shared<NXRootLayer>(kRootLayerName, 640, 480, 0));
    const auto header = [&] { return *packet.GetFrameHeader(); };
    EXPECT_EQ(header().width, 0);
    EXPECT_EQ(header().height, 0);

    // The root may have changed its size since the packet was made.
    const auto root = std::make_shared<NXRootLayer>(kRootLayerName, 720, 576, 0);
    // The header holds whole pixels, so 1920.75 is cut to 1920.
    root->mLayerProperties.SetCenteredSize(1920.75f, 1080);
    packet.SetLayerUpdate(std::make_shared<NXLayerPropertyUpdate>(), "track");
    packet.SetRootLayer(root);
    EXPECT_EQ(header().width, 1920);
    EXPECT_EQ(header().height, 1080);
    EXPECT_EQ(packet.GetTransaction()->mRootLayer, root);
    EXPECT_THAT(packet.GetTransaction()->mUpdates, testing::SizeIs(1));
    EXPECT_EQ(packet.GetFrameData(), reinterpret_cast<const uint8_t*>(packet.GetFrameHeader()) +
                                         tovikmediatypes::GetVideoFrameHeaderPaddedSize());

    packet.ResetTransaction();
    EXPECT_EQ(packet.GetTransaction(), nullptr);
    // The test's own pointer is the last one left, while the header keeps the size it was given.
    EXPECT_EQ(root.use_count(), 1);
    EXPECT_EQ(header().width, 1920);
}

} // namespace
} // namespace NuvexaIF
