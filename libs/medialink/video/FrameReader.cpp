#include "libs/medialink/video/FrameReader.h"

#include "libs/medialink/LinkError.h"

#include <algorithm>
#include <limits>

namespace vantrel {
namespace {

using tovikmediatypes::kTicksPerSecond;
using tovikmediatypes::Ticks;

// Callers truncate times to samples, and containers round them to milliseconds.
constexpr Ticks kTimeTolerance = kTicksPerSecond / 1000;
// A jump forward up to this long reads on in place of seeking.
constexpr Ticks kMaxReadOn = 3 * kTicksPerSecond;
constexpr int kMaxIntraFramesReadOn = 12;
// A jump backward up to this long is taken for stepping or playing in reverse, which will want the frames before too.
constexpr Ticks kMaxBackwardStep = kTicksPerSecond / 2;
constexpr int64_t kBackwardWindowBytes = 96 << 20;
constexpr int64_t kMinBackwardFrames = 6;
constexpr int64_t kMaxBackwardFrames = 120;

bool IsIntraOnly(const VideoTrack& inTrack)
{
    const AVCodecDescriptor* codec = avcodec_descriptor_get(inTrack.parameters->codec_id);
    return codec && (codec->props & AV_CODEC_PROP_INTRA_ONLY);
}

// Elsewhere an "unreferenced" picture may still be needed: by a higher layer, as a second field, or to be counted.
bool CanSkipUnreferenced(const VideoTrack& inTrack)
{
    const AVCodecID codec = inTrack.parameters->codec_id;
    return inTrack.timing == FrameTiming::kStamped && !IsInterlaced(inTrack.fieldType) && codec == AV_CODEC_ID_H264;
}

} // namespace

FrameReader::FrameReader(const MediaFile& inMedia, int inMostThreads)
    : mTrack(*inMedia.video), mPackets(inMedia),
      mDecoder(mTrack.codec, *mTrack.parameters, mTrack.timeBase, Decoder::Threading::kAcrossFrames, inMostThreads),
      mClock(mTrack)
{}

const FrameReader::TimedFrame* FrameReader::GetFrame(Ticks inTime, const std::atomic<bool>& inCancelled)
{
    const int64_t target = std::max(mTrack.TimestampAt(inTime + kTimeTolerance), mTrack.firstTimestamp);
    const Request request{target, ChooseFramesBehind(target), inCancelled};
    mPreviousTarget = target;

    if (WindowStartsBefore(target) && !WindowEndsAfter(target))
        DecodeForward(request);
    if (!inCancelled && !(WindowStartsBefore(target) && WindowEndsAfter(target)))
        SeekAndDecode(request);

    if (inCancelled)
        return nullptr;
    if (mWindow.empty())
        throw LinkError("No frame of the file can be decoded.");
    const auto successor = std::ranges::upper_bound(mWindow, target, {}, &TimedFrame::timestamp);
    return successor == mWindow.begin() ? &mWindow.front() : &*std::prev(successor);
}

bool FrameReader::WindowStartsBefore(int64_t inTarget) const
{
    return !mWindow.empty() && std::max(mWindow.front().timestamp, mCompleteFrom) <= inTarget;
}

bool FrameReader::WindowEndsAfter(int64_t inTarget) const
{
    return mWindowHasLastFrame || (!mWindow.empty() && mWindow.back().timestamp > inTarget);
}

size_t FrameReader::ChooseFramesBehind(int64_t inTarget) const
{
    const bool stepsBackward =
        inTarget < mPreviousTarget && *mPreviousTarget - inTarget <= mTrack.StepsIn(kMaxBackwardStep);
    if (!stepsBackward)
        return 1;
    return std::clamp(kBackwardWindowBytes / mTrack.decodedFrameSize, kMinBackwardFrames, kMaxBackwardFrames);
}

// Does nothing when the target is so far ahead that a seek is quicker.
void FrameReader::DecodeForward(const Request& inRequest)
{
    const Ticks reach = IsIntraOnly(mTrack) ? kMaxIntraFramesReadOn * mTrack.frameDuration : kMaxReadOn;
    if (inRequest.target - mTrack.StepsIn(reach) > mWindow.back().timestamp)
        return;
    if (!mClock.NeedsRunUp()) {
        if (const std::optional<int64_t> keyframe = mPackets.SkipTowards(inRequest.target))
            Restart(keyframe);
    }
    DecodeUpTo(inRequest);
}

// Not every packet marked as a keyframe gives a picture at once, so this starts ever earlier until one does in time.
void FrameReader::SeekAndDecode(const Request& inRequest)
{
    mWindow.clear();
    std::optional<int64_t> keyframe = mPackets.SeekTo(inRequest.target);
    if (keyframe && mClock.NeedsRunUp())
        keyframe = mPackets.SeekTo(*keyframe - 1);

    for (int64_t backOff = 1;; backOff = std::max(2 * backOff, mTrack.StepsIn(kTicksPerSecond))) {
        Restart(keyframe);
        DecodeUpTo(inRequest);
        if (!keyframe || inRequest.cancelled || WindowStartsBefore(inRequest.target))
            return;
        keyframe = mPackets.SeekTo(std::max(*keyframe - backOff, mTrack.firstTimestamp));
    }
}

void FrameReader::Restart(std::optional<int64_t> inKeyframe)
{
    mDecoder.Restart();
    mClock.Restart(inKeyframe);
    mWindow.clear();
    mCompleteFrom = std::numeric_limits<int64_t>::min();
    mWindowHasLastFrame = false;
}

void FrameReader::DecodeUpTo(const Request& inRequest)
{
    AllowSkipping(inRequest);
    while (!WindowEndsAfter(inRequest.target) && !inRequest.cancelled) {
        ffmpeg::Frame frame = mDecoder.Receive();
        if (!frame) {
            mWindowHasLastFrame = mDecoder.HasEnded();
            if (!mWindowHasLastFrame)
                SendPacket();
        } else if (const std::optional<int64_t> timestamp = mClock.TimestampOf(*frame)) {
            mWindow.push_back({*timestamp, std::move(frame)});
            // Beside those behind, there are the wanted frame and its successor.
            while (mWindow.size() > inRequest.framesBehind + 2)
                mWindow.pop_front();
        }
    }
}

// On the way to the frames that will be kept, those that nothing depends on need not be decoded.
void FrameReader::AllowSkipping(const Request& inRequest)
{
    if (!CanSkipUnreferenced(mTrack))
        return;
    const int64_t keptSpan = mTrack.StepsIn(static_cast<Ticks>(inRequest.framesBehind) * mTrack.frameDuration);
    if (const std::optional<int64_t> firstKept = mPackets.FindLastWaiting(inRequest.target - keptSpan))
        mCompleteFrom = std::max(mCompleteFrom, *firstKept);
}

void FrameReader::SendPacket()
{
    const ffmpeg::Packet packet = mPackets.Next();
    if (packet) {
        mClock.NotePacket(*packet);
        mDecoder.SetSkipUnreferenced(packet->pts != AV_NOPTS_VALUE && packet->pts < mCompleteFrom);
    }
    mDecoder.Send(packet.get());
}

} // namespace vantrel
