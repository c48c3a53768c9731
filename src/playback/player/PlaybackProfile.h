#pragma once

#include <nuvexaif/Players.h>

#include <array>
#include <chrono>
#include <mutex>
#include <vector>

namespace NuvexaIF {

// When each frame displayed since playback started passed the stages of the display path. Any thread may use it.
class PlaybackProfile {
public:
    enum Stage { kProfileNewFrame, kProfileRender, kProfileNotify, kProfileDone, kStageCount };

    struct Frame {
        int64_t frameNumber = 0;
        std::array<std::chrono::steady_clock::time_point, kStageCount> stamps;

        void Stamp(Stage inStage) { stamps[inStage] = std::chrono::steady_clock::now(); }
    };

    void Clear();
    void Add(const Frame& inFrame);

    // As the host is given them: in nanoseconds from the first frame's first stage.
    std::vector<NXProfileEntry> GetEntries() const;

private:
    mutable std::mutex mMutex;
    std::vector<Frame> mFrames;
};

} // namespace NuvexaIF
