#pragma once

#include "libs/medialink/ffmpeg/Handles.h"

#include <utility>

namespace vantrel {

// Turns one stream's packets into frames. A damaged packet costs its own frame and nothing more.
class Decoder {
public:
    enum class Threading {
        kNone,
        kWithinFrames, // the first frame comes soonest
        kAcrossFrames, // most frames a second
    };

    // Null when there is none.
    static const AVCodec* FindCodec(const AVStream& inStream);

    // Raises LinkError, also for a null codec. inMostThreads, where it is positive, caps the threads that inThreading
    // would take. inFailsOnDamage: a packet fails wherever the codec finds fault in it, rather than giving what it can.
    Decoder(const AVCodec* inCodec, const AVCodecParameters& inParameters, AVRational inTimeBase, Threading inThreading,
            int inMostThreads = 0, bool inFailsOnDamage = false);

    // Call it only after Receive has answered null. A null packet ends the stream and brings out the last frames.
    void Send(const AVPacket* inPacket);
    // Null when another packet is needed, or when the stream has ended.
    ffmpeg::Frame Receive();
    bool HasEnded() const { return mEnded; }
    // Whether a packet or a frame has failed to decode since the last call, or since the last restart.
    bool TakeFailure() { return std::exchange(mHasFailed, false); }

    // Forgets all packets, to go on somewhere else in the stream.
    void Restart();
    // Whether the packets sent from now on are decoded only when other frames depend on them.
    void SetSkipUnreferenced(bool inSkip);

private:
    void Open();

    const AVCodec* mCodec;
    ffmpeg::CodecParameters mParameters;
    AVRational mTimeBase;
    int mThreadCount;
    int mThreadType;
    bool mFailsOnDamage;
    ffmpeg::CodecContext mContext;
    int mFlags = 0; // as opened
    // A truncated packet may leave a state behind that flushing keeps: the pictures decoded after it differ.
    bool mWasSentDamage = false; // since it was opened
    bool mEnded = false;
    bool mHasGivenFrame = false; // since the last restart
    bool mHasFailed = false;
};

} // namespace vantrel
