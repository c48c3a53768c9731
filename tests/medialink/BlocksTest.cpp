/*
 * Takes blocks from the client's pool, maps them a second time through their descriptors as a peer
 * would, and publishes them to callbacks awaited by id. Descriptor counts and leftover bytes show
 * what the pool keeps. The balancer test is separate: it reads, in order, the amounts that the
 * balancer reports to a mailbox.
 */
#include "libs/medialink/BinaryData.h"
#include "libs/medialink/MemoryBalancer.h"
#include "tests/support/Descriptors.h"
#include "tests/support/Mailbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

namespace nuvexatest {
namespace {

using namespace processcoordination;
using tovikcore::Guid;

std::shared_ptr<WritableBinaryReference> TakeBlock(uint64_t inSize)
{
    std::shared_ptr<WritableBinaryReference> block;
    const int result = GetWritableBinaryData(inSize, block);
    EXPECT_EQ(result == kResultSuccess, block != nullptr);
    return block;
}

TEST(Blocks, APeerSeesTheSameBytesAndCannotTakeThemAway)
{
    const auto block = TakeBlock(100'000);
    const auto view = MapSharedBinaryData(block->GetDescriptor(), block->GetSize());
    // Seven bytes from 99'990 end at 99'997, just inside the block and far beyond its first page,
    // so the later pages must be shared too.
    std::strcpy(ScopedBinaryData(*block).Get<char>() + 99'990, "shared");
    EXPECT_STREQ(ScopedBinaryData(*view).Get<char>() + 99'990, "shared");

    // If a peer could shrink the block, touching the lost pages would raise SIGBUS in the other
    // process.
    EXPECT_NE(ftruncate(block->GetDescriptor(), 0), 0);
    EXPECT_FALSE(MapSharedBinaryData(block->GetDescriptor(), 1 << 20));
    EXPECT_FALSE(TakeBlock(0));
    EXPECT_FALSE(TakeBlock(uint64_t{1} << 32));
}

TEST(Blocks, ThePoolReusesBlocksAndHoldsFewDescriptors)
{
    // Empties the pool first, so that blocks kept from earlier tests don't raise the baseline.
    UninitializeClient();
    const size_t before = CountOpenDescriptors();
    // The temporary block is released at the end of this statement, so the next request can get it
    // back, its bytes uncleared.
    std::strcpy(ScopedBinaryData(*TakeBlock(5000)).Get<char>(), "used");
    EXPECT_STREQ(ScopedBinaryData(*TakeBlock(5001)).Get<char>(), "used");

    for (const auto& [size, mostKept] : {std::pair(5000, 24u), {30 << 20, 2u}}) {
        std::vector<std::shared_ptr<WritableBinaryReference>> blocks;
        while (blocks.size() < 100)
            blocks.push_back(TakeBlock(size));
        blocks.clear();
        EXPECT_LE(CountOpenDescriptors(), before + mostKept);
    }
    UninitializeClient();
    EXPECT_EQ(CountOpenDescriptors(), before);
}

TEST(Blocks, OnlyAnExpectedBlockIsPublishedAndOnlyOnce)
{
    std::vector<int> results;
    const auto expect = [&] {
        const Guid id = Guid::CreateUnique();
        ExpectBinaryData(id, [&](auto, int inResult) { results.push_back(inResult); });
        return id;
    };
    const Guid completed = expect(), cancelled = expect(), forgotten = expect();
    ForgetBinaryData(forgotten);
    PutBinaryDataGenerationError(cancelled, kResultCancelled);

    const auto block = TakeBlock(1);
    for (const Guid& id : {completed, completed, cancelled, forgotten, Guid::CreateUnique()})
        PutCompletedBinaryData(id, block, false);
    // The cancellation comes first because its error was put before any block; the repeated,
    // forgotten and unknown ids add nothing.
    EXPECT_EQ(results, (std::vector{kResultCancelled, kResultSuccess}));
    EXPECT_EQ(block.use_count(), 1);
}

TEST(MemoryBalancer, OffersWhatOthersLeaveWithinTheApplicationsLimits)
{
    using memorybalancer::MemoryPriority;
    const auto amounts = std::make_shared<Mailbox<uint64_t>>();
    memorybalancer::MemoryBalancer balancer(u"test", [amounts](uint64_t inAmount) { amounts->Put(inAmount); });
    const uint64_t machine = static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    EXPECT_EQ(amounts->Take() + balancer.GetMemoryToUseForOtherApplications(), machine);

    // Zero is raised to the balancer's own minimum, so the offer stops short of the whole machine.
    balancer.SetMemoryToUseForOtherApplications(0);
    const uint64_t most = machine - balancer.GetMinumumMemoryToUseForOtherApplications();
    EXPECT_EQ(amounts->Take(), most);

    balancer.SetApplicationState(1000, 0, 0, MemoryPriority::kHigh); // changes nothing, so tells nothing
    balancer.SetApplicationState(1000, 0, 0, MemoryPriority::kLow);
    balancer.SetApplicationState(1000, 5000, 0, MemoryPriority::kNormal);
    balancer.SetMemoryToUseForOtherApplications(UINT64_MAX);
    // Low priority halves the offer, the maximum caps it at 5000, and the minimum of 1000 holds
    // even when others claim everything.
    for (const uint64_t expected : {most / 2, uint64_t{5000}, uint64_t{1000}})
        EXPECT_EQ(amounts->Take(), expected);
}

} // namespace
} // namespace nuvexatest
