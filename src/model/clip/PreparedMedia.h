#pragma once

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

// Keeps a clip alive from the moment its handle goes to the host until the host has answered on it.
class NXPreparedMediaRegistry {
public:
    static NXPreparedMediaRegistry& Instance();

    void AddPendingClip(std::shared_ptr<NXClip> inClip);

    // May destroy the clip.
    void RemovePendingClip(const NXClip& inClip);

    void Clear();

private:
    std::mutex mMutex;
    std::map<const NXClip*, std::shared_ptr<NXClip>> mPending;
};

// Sends kNXPrepareMedia to the host, on this thread.
void RequestPreparedMedia(const PrepareMediaAsyncInfo& inInfo, const std::shared_ptr<NXClip>& inClip);

// A frame with a copy of the host's pixels; null when the description is unusable.
std::shared_ptr<NXStillFrame> CopyPreparedMedia(const NXFrameDescription& inDescription, const std::uint8_t* inPixels);

} // namespace NuvexaIF
