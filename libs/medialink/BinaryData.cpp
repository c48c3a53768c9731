/*
 * Hands out memory-mapped blocks from a shared and a private pool, and brings finished blocks to
 * the receivers that wait for them. A pooled block returns its mapping when its last reference
 * dies. ExpectBinaryData stores a receiver under the request's Guid; a Put function takes it out
 * and calls it, so a second Put for that request finds nothing. One Service holds the pools and
 * the receivers for the whole process, and one mutex guards the receivers.
 */
#include "libs/medialink/BinaryData.h"

#include "libs/core/Immortal.h"
#include "libs/medialink/blocks/MappingPool.h"

#include <cstring>
#include <limits>
#include <map>

namespace processcoordination {
namespace {

struct Service {
    MappingPool sharedPool{&Mapping::CreateShared};
    MappingPool privatePool{&Mapping::CreatePrivate};
    std::mutex receiversMutex;
    std::map<tovikcore::Guid, BinaryDataReceiver> receivers;
};

Service& GetService()
{
    static tovikcore::Immortal<Service> service;
    return *service;
}

// A block stays mapped all its life, so there is nothing to release.
class MappedBlock final : public WritableBinaryReference {
public:
    // The size must have passed IsBlockSize, or the cast would cut it short. With a null pool the
    // mapping is destroyed along with the block.
    MappedBlock(std::unique_ptr<Mapping> inMapping, uint64_t inSize, MappingPool* inPool)
        : mMapping(std::move(inMapping)), mSize(static_cast<uint32_t>(inSize)), mPool(inPool)
    {}

    ~MappedBlock() override
    {
        if (mPool)
            mPool->GiveBack(std::move(mMapping));
    }

    uint32_t GetSize() const override { return mSize; }
    void* GetData() override { return mMapping->GetAddress(); }
    void ReleaseData(const void*) override {}
    int GetDescriptor() const override { return mMapping->GetDescriptor(); }

private:
    std::unique_ptr<Mapping> mMapping;
    const uint32_t mSize;
    MappingPool* const mPool;
};

// The upper bound is what GetSize can report: 4294967295 passes, 4294967296 does not.
bool IsBlockSize(uint64_t inSize)
{
    return inSize > 0 && inSize <= std::numeric_limits<uint32_t>::max();
}

std::shared_ptr<MappedBlock> TakeBlock(MappingPool& ioPool, uint64_t inSize)
{
    std::unique_ptr<Mapping> mapping = IsBlockSize(inSize) ? ioPool.Take(inSize) : nullptr;
    return mapping ? std::make_shared<MappedBlock>(std::move(mapping), inSize, &ioPool) : nullptr;
}

BinaryDataReceiver TakeReceiver(const tovikcore::Guid& inRequest)
{
    Service& service = GetService();
    const std::lock_guard lock(service.receiversMutex);
    // Removal under the lock gives the receiver to one caller only. When a Put races with
    // ForgetBinaryData, the loser gets an empty function and does nothing.
    auto entry = service.receivers.extract(inRequest);
    return entry ? std::move(entry.mapped()) : nullptr;
}

// Null when the original cannot be mapped or the pool yields no block, which the receiver then
// sees as kResultFailed.
std::shared_ptr<WritableBinaryReference> CopyBlock(BinaryReference& inBlock)
{
    const ScopedBinaryData original(inBlock);
    const auto copy = original.Get() ? TakeBlock(GetService().sharedPool, inBlock.GetSize()) : nullptr;
    if (copy)
        std::memcpy(copy->GetData(), original.Get(), inBlock.GetSize());
    return copy;
}

} // namespace

bool InitializeClient()
{
    // A trial mapping of one byte, made outside the pool and dropped at once.
    return Mapping::CreateShared(1) != nullptr;
}

void UninitializeClient()
{
    GetService().sharedPool.Clear();
    GetService().privatePool.Clear();
}

int GetWritableBinaryData(uint64_t inSize, std::shared_ptr<WritableBinaryReference>& outBlock)
{
    outBlock = TakeBlock(GetService().sharedPool, inSize);
    return outBlock ? kResultSuccess : kResultFailed;
}

std::shared_ptr<BinaryReference> GetPrivateBinaryData(uint64_t inSize)
{
    return TakeBlock(GetService().privatePool, inSize);
}

std::shared_ptr<BinaryReference> MapSharedBinaryData(int inDescriptor, uint64_t inSize)
{
    std::unique_ptr<Mapping> mapping = IsBlockSize(inSize) ? Mapping::OpenReadOnly(inDescriptor, inSize) : nullptr;
    // No pool is given, because a read-only view of a peer's memory must not be handed out later
    // as a writable block.
    return mapping ? std::make_shared<MappedBlock>(std::move(mapping), inSize, nullptr) : nullptr;
}

void ExpectBinaryData(const tovikcore::Guid& inRequest, BinaryDataReceiver inReceiver)
{
    Service& service = GetService();
    const std::lock_guard lock(service.receiversMutex);
    // A second call for the same request replaces the receiver, and the replaced one is never run.
    service.receivers[inRequest].swap(inReceiver); // an earlier receiver is released after the lock
}

void ForgetBinaryData(const tovikcore::Guid& inRequest)
{
    TakeReceiver(inRequest);
}

bool IsBinaryDataExpected(const tovikcore::Guid& inRequest)
{
    Service& service = GetService();
    const std::lock_guard lock(service.receiversMutex);
    return service.receivers.contains(inRequest);
}

void PutCompletedBinaryData(const tovikcore::Guid& inRequest, const std::shared_ptr<WritableBinaryReference>& inBlock,
                            bool inCopy)
{
    // The receiver is taken first, so no copy is made for a request that nobody waits for.
    if (const BinaryDataReceiver receiver = TakeReceiver(inRequest)) {
        // Without inCopy the receiver shares the caller's own block, so later writes by the caller
        // would show through.
        const auto block = inBlock && inCopy ? CopyBlock(*inBlock) : inBlock;
        receiver(block, block ? kResultSuccess : kResultFailed);
    }
}

void PutBinaryDataGenerationError(const tovikcore::Guid& inRequest, int inError)
{
    if (const BinaryDataReceiver receiver = TakeReceiver(inRequest))
        receiver(nullptr, inError);
}

} // namespace processcoordination
