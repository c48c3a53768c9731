#include "engine/VideoFrame.h"
#include "libs/medialink/BinaryData.h"
#include "libs/mediatypes/VideoFrameHeader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace NuvexaIF {
namespace {

using tovikmediatypes::VideoFrameHeader;

constexpr NXFrameDescription kSmallBGRA{.pixelProperties = {.alpha = kNXAlphaStraight}, .bounds = {0, 0, 8, 4}};

// A received 8 x 4 frame that counts its mappings.
struct CountingBlock : processcoordination::BinaryReference {
    uint32_t GetSize() const override { return size; }
    void* GetData() override
    {
        ++mappings;
        return &header;
    }
    void ReleaseData(const void*) override { --mappings; }

    VideoFrameHeader header = *tovikmediatypes::MakeVideoFrameHeader({.width = 8, .height = 4});
    // Must follow header, as members are initialised in order of declaration.
    uint32_t size = header.totalSize;
    int mappings = 0;
};

TEST(VideoFrame, AReceivedFrameIsMappedOnceAndOnlyForReading)
{
    const auto block = std::make_shared<CountingBlock>();
    auto frame = NewVideoFrame(block);
    NXFrameDescription description;
    EXPECT_EQ(frame->MapForWrite(description), nullptr);
    EXPECT_EQ(block->mappings, 0);
    EXPECT_EQ(frame->MapForRead(description), block->header.GetPixels());
    EXPECT_EQ(frame->MapForRead(description), block->header.GetPixels());
    EXPECT_EQ(block->mappings, 1);
    // The mapping belongs to the frame, so it ends here although the test still holds the block.
    frame.reset();
    EXPECT_EQ(block->mappings, 0);
}

TEST(VideoFrame, AHeaderThatPromisesMoreThanItsBlockIsNotMapped)
{
    // Each fault alone breaks the fit: a block one byte short, one of 16 bytes, a height of 5 with
    // room for 4 rows, and an offset that would wrap in 32-bit sums.
    const std::function<void(CountingBlock&)> faults[] = {
        [](CountingBlock& ioBlock) { --ioBlock.size; },
        [](CountingBlock& ioBlock) { ioBlock.size = 16; },
        [](CountingBlock& ioBlock) { ++ioBlock.header.height; },
        [](CountingBlock& ioBlock) { ioBlock.header.dataOffset = UINT32_MAX; },
    };
    for (const auto& fault : faults) {
        const auto block = std::make_shared<CountingBlock>();
        fault(*block);
        // Zeroed first, so that a refused mapping that still filled in rowBytes would show.
        NXFrameDescription description{};
        EXPECT_EQ(NewVideoFrame(block)->MapForRead(description), nullptr);
        EXPECT_EQ(description.rowBytes, 0u);
        EXPECT_EQ(block->mappings, 0);
    }
}

TEST(VideoFrame, CompletingHandsThePixelsToTheWaitingPeer)
{
    const tovikcore::Guid request = tovikcore::Guid::CreateUnique();
    std::shared_ptr<processcoordination::BinaryReference> received;
    // Registered before Complete, because the block must have arrived by the time Complete
    // returns.
    processcoordination::ExpectBinaryData(request, [&](auto inBlock, int) { received = inBlock; });

    const auto frame = MakeVideoFrame(kSmallBGRA);
    NXFrameDescription description;
    frame->MapForWrite(description)[5] = 42;
    frame->Complete(request);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(NewVideoFrame(received)->MapForRead(description)[5], 42);
}

TEST(VideoFrame, ALocalFrameIsClearedEvenInAUsedBlock)
{
    // The first round leaves ones behind, which the second would see if it got the same block
    // uncleared.
    for (int round = 0; round < 2; ++round) {
        const auto frame = MakeLocalVideoFrame(kSmallBGRA);
        NXFrameDescription description;
        uint8_t* pixels = frame->MapForWrite(description);
        // 8 x 4 pixels of four bytes make 128.
        EXPECT_EQ(std::count(pixels, pixels + 128, 0), 128);
        std::fill_n(pixels, 128, 1);
    }
    // Without bounds the frame has no pixels, and none is made.
    EXPECT_EQ(MakeLocalVideoFrame({.pixelProperties = kSmallBGRA.pixelProperties}), nullptr);
}

} // namespace
} // namespace NuvexaIF
