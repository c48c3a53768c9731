#pragma once

#include "libs/medialink/ffmpeg/Decoder.h"
#include "libs/medialink/video/FrameClock.h"
#include "libs/medialink/video/KeyframeSeeker.h"

#include <atomic>

namespace vantrel {

// Finds the decoded frame for any time. It keeps a window of consecutive frames that reaches one beyond the frame
// asked for, since only its successor proves that a frame is the last one before a time. Going forward the window
// slides; stepping backward it is filled with as many earlier frames as memory allows. For one thread at a time.
class FrameReader {
public:
    struct TimedFrame {
        int64_t timestamp;
        ffmpeg::Frame frame;
    };

    // inMostThreads caps the decoder's threads where it is positive.
    explicit FrameReader(const MediaFile& inMedia, int inMostThreads = 0);

    // Valid until the next call; null when cancelled. Raises LinkError when the file gives no frame at all.
    const TimedFrame* GetFrame(tovikmediatypes::Ticks inTime, const std::atomic<bool>& inCancelled);

private:
    struct Request {
        int64_t target;
        size_t framesBehind; // how many before the wanted one are kept
        const std::atomic<bool>& cancelled;
    };

    bool WindowStartsBefore(int64_t inTarget) const;
    bool WindowEndsAfter(int64_t inTarget) const;
    size_t ChooseFramesBehind(int64_t inTarget) const;

    void DecodeForward(const Request& inRequest);
    void SeekAndDecode(const Request& inRequest);
    void Restart(std::optional<int64_t> inKeyframe);
    void DecodeUpTo(const Request& inRequest);
    void AllowSkipping(const Request& inRequest);
    void SendPacket();

    const VideoTrack& mTrack;
    KeyframeSeeker mPackets;
    Decoder mDecoder;
    FrameClock mClock;

    std::deque<TimedFrame> mWindow;
    // Frames before this timestamp may have been skipped, so the window has holes there.
    int64_t mCompleteFrom = 0;
    bool mWindowHasLastFrame = false;
    std::optional<int64_t> mPreviousTarget;
};

} // namespace vantrel
