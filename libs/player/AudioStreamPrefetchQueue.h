#pragma once

#include "libs/player/StreamPrefetchQueue.h"

namespace tovikplayer {

// A queue of audio frames with a read position, which only the device's pull uses.
class AudioStreamPrefetchQueue : public StreamPrefetchQueue<AudioFrame, AudioPrefetchSource> {
public:
    explicit AudioStreamPrefetchQueue(std::shared_ptr<AudioPrefetchSource> inSource);

    // Moves to the frame that the next samples come from, and gives up those before it.
    void SetReadFrame(int64_t inIndex);

    // The channels of the read frame from sample inStart to the frame's end, or null when it has not been rendered.
    float** GetAudioData(int64_t inStart);

    // Set by the stream after a miss, so that it reports each once. Cleared when the read frame is ready again.
    bool GetPrefetchBehind() const { return mBehind; }
    void SetPrefetchBehind() { mBehind = true; }

private:
    AudioFrame* mReadFrame = nullptr;
    std::vector<float*> mReadChannels;
    bool mBehind = false;
};

} // namespace tovikplayer
