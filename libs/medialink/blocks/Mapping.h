#pragma once

#include "libs/core/FileDescriptor.h"

#include <cstddef>
#include <memory>

namespace processcoordination {

// Pages mapped into this process, and the descriptor behind them when they are ours to share.
// The makers answer null when the system refuses.
class Mapping {
public:
    static std::unique_ptr<Mapping> CreatePrivate(size_t inSize);
    static std::unique_ptr<Mapping> CreateShared(size_t inSize);
    static std::unique_ptr<Mapping> OpenReadOnly(int inDescriptor, size_t inSize);

    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping();

    void* GetAddress() const { return mAddress; }
    size_t GetSize() const { return mSize; }
    int GetDescriptor() const { return mDescriptor.Get(); }

private:
    Mapping() = default;
    bool Map(size_t inSize, int inProtection, int inFlags, int inDescriptor);

    void* mAddress = nullptr;
    size_t mSize = 0;
    tovikcore::FileDescriptor mDescriptor;
};

} // namespace processcoordination
