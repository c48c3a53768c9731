#pragma once

#include "engine/PerfTimer.h"
#include "libs/core/Guid.h"

#include <nuvexaif/Frames.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace NuvexaIF {

class NXClip;
class NXStillFrame;

// Asks the host for the pixels of one media item.
struct PrepareMediaAsyncInfo {
    tovikcore::Guid mediaId;
    // The GetObjectId of the sequence whose open callback is asked.
    tovikcore::Guid ownerId;
};

// Keeps a clip alive from the moment its handle goes to the host until the host has answered on it, and times the
// wait. mMutex is taken before mPendingMutex, never the other way round.
class NXPreparedMediaRegistry {
public:
    static NXPreparedMediaRegistry& Instance();

    // A second request of the same clip starts its stopwatch again.
    void AddPendingClip(std::shared_ptr<NXClip> inClip);

    // May destroy the clip, after both locks are released.
    void RemovePendingClip(const NXClip& inClip);

    void Clear();

private:
    std::mutex mMutex;
    std::mutex mPendingMutex;
    std::map<const NXClip*, std::shared_ptr<NXClip>> mPending;
    std::map<const NXClip*, PerfTimer> mStopwatches;
};

// Sends kNXPrepareMedia to the host, on this thread.
void RequestPreparedMedia(const PrepareMediaAsyncInfo& inInfo, const std::shared_ptr<NXClip>& inClip);

// A frame with a copy of the host's pixels; null when the description is unusable.
std::shared_ptr<NXStillFrame> CopyPreparedMedia(const NXFrameDescription& inDescription, const std::uint8_t* inPixels);

} // namespace NuvexaIF
