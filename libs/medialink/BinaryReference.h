#pragma once

#include <cstdint>

namespace processcoordination {

// A block of bytes: a video frame (header first) or interleaved audio samples. Its holders only read it.
class BinaryReference {
public:
    BinaryReference() = default;
    BinaryReference(const BinaryReference&) = delete;
    BinaryReference& operator=(const BinaryReference&) = delete;
    virtual ~BinaryReference() = default;

    virtual uint32_t GetSize() const = 0;

    // Maps the block, or answers null. Every address is given back with ReleaseData.
    virtual void* GetData() = 0;
    virtual void ReleaseData(const void* inData) = 0;
};

// A block in shared memory that its maker fills and may then publish to another process.
class WritableBinaryReference : public BinaryReference {
public:
    // What a peer maps with MapSharedBinaryData. The block keeps it, and is reused once its last reference is gone,
    // so hold a reference for as long as the peer reads.
    virtual int GetDescriptor() const = 0;
};

// Keeps a block mapped for a scope.
class ScopedBinaryData {
public:
    explicit ScopedBinaryData(BinaryReference& inBlock) : mBlock(inBlock), mData(inBlock.GetData()) {}
    ScopedBinaryData(const ScopedBinaryData&) = delete;
    ScopedBinaryData& operator=(const ScopedBinaryData&) = delete;
    ~ScopedBinaryData()
    {
        if (mData)
            mBlock.ReleaseData(mData);
    }

    // Null when the block could not be mapped.
    template <typename T = uint8_t>
    T* Get() const
    {
        return static_cast<T*>(mData);
    }

private:
    BinaryReference& mBlock;
    void* mData;
};

} // namespace processcoordination
