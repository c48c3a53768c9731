#pragma once

#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/ffmpeg/Decoder.h"
#include "libs/medialink/file/MediaFile.h"
#include "libs/medialink/file/PictureOrder.h"
#include "libs/medialink/file/ends/ContainerEnd.h"

#include <deque>

namespace vantrel {

// Learns from the packets at the two ends of a stream how it starts and where it ends.
class TrackSurvey {
public:
    // The container's end must outlive the survey.
    TrackSurvey(const Container& inContainer, const ContainerEnd& inEnd, const AVStream& inStream)
        : mStream(inStream), mEnd(inEnd), mDurationsIncludePadding(!inContainer.Is("ogg")),
          mFileSize(inContainer.GetFileSize())
    {}

    // Takes packets of any stream, in the file's order; null for the end of the file.
    void Observe(const AVPacket* inPacket);
    // Until a frame has decoded, or so many packets have failed that none will.
    bool NeedsMorePackets() const;

    const AVStream& GetStream() const { return mStream; }
    // Null for a stream that does not decode.
    const AVFrame* GetFirstFrame() const { return mFirstFrame.get(); }
    FrameTiming GetTiming() const;
    // Where the frames start when their packets only have timestamps in decode order.
    int64_t GetFirstDecodeTimestamp() const { return mFirstKeyDecodeStamp.value_or(0); }

    // Fills all but the time of the first frame.
    void Describe(Track& outTrack) const;

    // Forgets the last packets, before a jump towards the end of the file.
    void ForgetEnd();
    // Whether a packet has been seen since the last jump.
    bool HasEnd() const { return mLast.has_value() || mHasCountedSinceJump; }
    // Of a stream without stamps, after a jump to a place in it: how many of its packets come before the next, as a
    // read from the start counts them.
    void CountFrom(int64_t inCount) { mPacketCount = inCount; }
    // Whether the last packet seen was cut off by the end of the file.
    bool EndsInPartialPacket() const { return mEndsInPartialPacket; }
    // Takes the last packet seen for one that was cut off, where the container cannot tell.
    void DistrustLastPacket();
    // Says that the file ends before its header or its index promise, though no packet showed it.
    void NoteCutShort() { mIsCutShort = true; }
    // Says that the last packet seen is whole, as the file's structure proves where the container gives no sizes.
    void NoteLastPacketWhole() { mIsLastPacketProvenWhole = true; }

    // Keeps the packets that the checks below decode, from here on: a picture's from the third keyframe before the
    // end, and the last few of sound.
    void KeepTail();
    // Where the file is known whole, keeps the last packets of sound all the same where its decoder holds sound back
    // and gives the last of it only once the packets end, which only decoding them finds. The check then only adds.
    void KeepSoundHeldBack();
    // End the track where the last of those packets that decode cleanly, and in their turn, end. False where there
    // were too many to keep, or no keyframe among them. inTrustsGuesses: whether the container's guess at the last
    // picture's timestamp may stand.
    bool CheckPictureEnd(const VideoTrack& inTrack, bool inTrustsGuesses);
    // Whether the packets kept since the last jump begin too late for that check of pictures that take their places
    // in turn, which could have kept enough of them: the jump did not land early enough on a keyframe, as it may not
    // in an AVI file whose index is gone.
    bool MissesTailStart(const VideoTrack& inTrack) const;
    bool CheckSoundEnd(const AudioTrack& inTrack, tovikmediatypes::Ticks inFrameDuration);
    // How far before the last picture the check of pictures looks, at the most: the groups that it decodes, each from
    // its keyframe; the latest pictures, among which it finds those stored ahead of their turn; and the most packets
    // that it keeps, beyond which a tail is of no use to it.
    size_t CountGroupsToKeep(const VideoTrack& inTrack) const;
    static size_t CountLatestPictures();
    size_t CountMostTailPackets() const { return mMaxTailPackets; }
    // Whether a check ended the track earlier than its packets do.
    bool IsEndedByCheck() const { return mIsEndedByCheck; }
    // The time at which the last whole packet seen ends, or where a check found the end; inFrameDuration stands in
    // for a duration that is not given.
    // Where the file was cut short, pictures that are stored out of order end at the first one that is missing.
    std::optional<tovikmediatypes::Ticks> GetEnd(const Track& inTrack, tovikmediatypes::Ticks inFrameDuration) const;

private:
    struct LastPacket {
        int64_t timestamp;
        int64_t duration;
        int64_t paddingSamples;
    };
    // The packets from one keyframe to the next.
    using PacketGroup = std::vector<ffmpeg::Packet>;

    void DecodeFirstFrame(const AVPacket* inPacket);
    bool ProvesOpeningKeyframeIsFirst(const AVPacket& inPacket) const;
    void NoteEnd(const AVPacket& inPacket);
    void KeepInTail(const AVPacket& inPacket);
    LastPacket Summarise(const AVPacket& inPacket) const;
    std::optional<tovikmediatypes::Ticks> EstimateEnd(const Track& inTrack,
                                                      tovikmediatypes::Ticks inFrameDuration) const;
    tovikmediatypes::Ticks EndOf(const Track& inTrack, const LastPacket& inPacket,
                                 tovikmediatypes::Ticks inFrameDuration) const;
    void KeepLatestPacket(const AVPacket& inPacket);
    int GetReorderDepth() const;
    bool TailStartsTrack(const VideoTrack& inTrack) const;
    // That the picture check needs; none where it cannot be made.
    size_t CountGroupsToCheck(const VideoTrack& inTrack) const;
    // Gives the packets of the tail of a bare stream the stamps of their places in it.
    void NumberTail(const VideoTrack& inTrack);
    std::optional<Decoder::Threading> ChooseDecoding(std::span<AVPacket* const> inPackets) const;
    const PictureOrder& GetPictureOrder() const;
    void NoteCheckedEnd(const Track& inTrack, tovikmediatypes::Ticks inFrameDuration);
    bool IsWhole(const AVPacket& inPacket) const;
    // Whether the packet reaches beyond the end of the file, as its bytes or the size that its container states show.
    bool IsStatedCutOff(const AVPacket& inPacket) const;
    std::optional<tovikmediatypes::Ticks> FindFirstMissingPicture(const Track& inTrack,
                                                                  tovikmediatypes::Ticks inFrameDuration) const;

    const AVStream& mStream;
    // Which may know a packet that a cut went through, or prove the end whole.
    const ContainerEnd& mEnd;
    const bool mDurationsIncludePadding;
    const int64_t mFileSize;
    std::optional<Decoder> mDecoder;
    ffmpeg::Frame mFirstFrame;
    bool mGaveUp = false;
    int64_t mPacketCount = 0;

    // Of the packets up to the first frame.
    std::optional<int64_t> mOpeningKeyframe; // the timestamp of the first packet, when that is a keyframe to be shown
    std::optional<int64_t> mFirstKeyDecodeStamp;
    bool mHasStamps = false;
    bool mHasReorderedStamps = false;

    std::optional<LastPacket> mLast;
    bool mHasCountedSinceJump = false; // of a stream without stamps, whose packets only count
    bool mEndsInPartialPacket = false;
    bool mIsCutShort = false;
    bool mIsLastPacketProvenWhole = false;
    std::optional<int64_t> mLastInFileOrder;
    // The latest timestamps of whole packets, in rising order.
    std::vector<int64_t> mLatestStamps;
    // The latest whole packets of pictures that may be stored ahead of their turn, in the file's order, and what their
    // count says.
    std::deque<ffmpeg::Packet> mLatestPackets;
    int64_t mLatestPacketBytes = 0;
    mutable std::optional<PictureOrder> mPictureOrder;

    bool mKeepsTail = false;
    bool mIsTailKnownWhole = false;
    std::deque<PacketGroup> mTail; // for sound, one group of the last packets
    int64_t mTailBytes = 0;
    size_t mTailPackets = 0;
    size_t mMaxTailPackets = 0;
    bool mHasDroppedTail = false;                      // since the last jump, for want of room
    std::optional<tovikmediatypes::Ticks> mCheckedEnd; // which stands in for the estimate
    bool mIsEndedByCheck = false;
};

} // namespace vantrel
