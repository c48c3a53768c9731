#include "libs/medialink/blocks/MappingPool.h"

#include <algorithm>

namespace processcoordination {
namespace {

constexpr size_t kMaxIdleBytes = size_t{72} << 20;
constexpr size_t kMaxIdleCount = 24;
// Sizes are rounded up to this, so that near misses share mappings. Pages that are never touched cost nothing.
constexpr size_t kSizeStep = size_t{64} << 10;

} // namespace

std::unique_ptr<Mapping> MappingPool::Take(size_t inSize)
{
    const size_t size = (inSize + kSizeStep - 1) / kSizeStep * kSizeStep;
    {
        const std::lock_guard lock(mMutex);
        const auto found = std::ranges::find(mIdle, size, &Mapping::GetSize);
        if (found != mIdle.end()) {
            std::unique_ptr<Mapping> mapping = std::move(*found);
            mIdle.erase(found);
            mIdleBytes -= size;
            return mapping;
        }
    }
    return mMaker(size);
}

void MappingPool::GiveBack(std::unique_ptr<Mapping> inMapping)
{
    decltype(mIdle) surplus; // unmapped after the lock is released
    const std::lock_guard lock(mMutex);
    mIdleBytes += inMapping->GetSize();
    mIdle.push_front(std::move(inMapping));
    while (mIdleBytes > kMaxIdleBytes || mIdle.size() > kMaxIdleCount) {
        mIdleBytes -= mIdle.back()->GetSize();
        surplus.splice(surplus.end(), mIdle, std::prev(mIdle.end()));
    }
}

void MappingPool::Clear()
{
    decltype(mIdle) surplus;
    const std::lock_guard lock(mMutex);
    surplus.swap(mIdle);
    mIdleBytes = 0;
}

} // namespace processcoordination
