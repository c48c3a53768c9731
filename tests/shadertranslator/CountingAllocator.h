#pragma once

#include <gtest/gtest.h>

#include <set>

namespace NuvexaIF::shader {

// An allocator pair that refuses one request, and fails the test on a leak or a stray release.
class CountingAllocator {
public:
    explicit CountingAllocator(int inRefusedRequest = -1) : mRefusedRequest(inRefusedRequest) {}
    ~CountingAllocator() { EXPECT_EQ(mLive.size(), 0u) << "leaked, refusing request " << mRefusedRequest; }

    static void* Malloc(int32_t inBytes, void* inSelf)
    {
        auto& self = *static_cast<CountingAllocator*>(inSelf);
        return self.mRequests++ == self.mRefusedRequest ? nullptr : *self.mLive.insert(std::malloc(inBytes)).first;
    }

    static void Free(void* inMemory, void* inSelf)
    {
        EXPECT_EQ(static_cast<CountingAllocator*>(inSelf)->mLive.erase(inMemory), 1u);
        std::free(inMemory);
    }

    int GetRequestCount() const { return mRequests; }
    bool HasRefused() const { return mRequests > mRefusedRequest; }

private:
    const int mRefusedRequest;
    int mRequests = 0;
    std::set<void*> mLive;
};

} // namespace NuvexaIF::shader
