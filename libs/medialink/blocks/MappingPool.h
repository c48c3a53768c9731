#pragma once

#include "libs/medialink/blocks/Mapping.h"

#include <list>
#include <mutex>

namespace processcoordination {

// Keeps the mappings given back last, so that a stream of frames touches no fresh pages. What it keeps is bounded in
// bytes and, as a shared mapping holds a descriptor, in number.
class MappingPool {
public:
    using Maker = std::unique_ptr<Mapping> (*)(size_t inSize);

    explicit MappingPool(Maker inMaker) : mMaker(inMaker) {}

    // At least inSize bytes, or null.
    std::unique_ptr<Mapping> Take(size_t inSize);
    void GiveBack(std::unique_ptr<Mapping> inMapping);
    void Clear();

private:
    const Maker mMaker;
    std::mutex mMutex;
    std::list<std::unique_ptr<Mapping>> mIdle; // newest first
    size_t mIdleBytes = 0;
};

} // namespace processcoordination
