/*
 * Collects per-frame stage times under one mutex and hands them out as a fresh list, which the
 * reader can use without holding the lock.
 */
#include "playback/player/PlaybackProfile.h"

namespace NuvexaIF {

void PlaybackProfile::Clear()
{
    const std::lock_guard lock(mMutex);
    mFrames.clear();
}

void PlaybackProfile::Add(const Frame& inFrame)
{
    const std::lock_guard lock(mMutex);
    mFrames.push_back(inFrame);
}

std::vector<NXProfileEntry> PlaybackProfile::GetEntries() const
{
    const std::lock_guard lock(mMutex);
    std::vector<NXProfileEntry> entries;
    entries.reserve(mFrames.size());
    for (const Frame& frame : mFrames) {
        NXProfileEntry entry{.frame = frame.frameNumber,
                             .stageCount = kStageCount,
                             .stageNames = {"kProfileNewFrame", "kProfileRender", "kProfileNotify", "kProfileDone"}};
        for (size_t stage = 0; stage < kStageCount; ++stage) {
            // All stages count from the first frame's first stage: if that was at 5 ms and a later
            // frame rendered at 45 ms, its entry gets 40000000. front() is valid here because the
            // loop body needs a frame.
            const std::chrono::nanoseconds time = frame.stamps[stage] - mFrames.front().stamps[kProfileNewFrame];
            entry.stageTimes[stage] = time.count();
        }
        entries.push_back(entry);
    }
    return entries;
}

} // namespace NuvexaIF
