/*
 * Keeps packets read ahead of the decoder in mWaiting, so that a search for a keyframe can look
 * past them and Next can still hand them out in decode order. SeekTo places the demuxer and
 * SkipTowards carries on from where it is, but both end in SkipToKeyframe, which leaves the
 * keyframe it answers at the head of the queue. New packets come in through Read, which first
 * gives them the timestamps that the searches compare.
 */
#include "libs/medialink/video/KeyframeSeeker.h"

#include "libs/core/Trace.h"

#include <algorithm>

namespace vantrel {
namespace {

using tovikmediatypes::kTicksPerSecond;

constexpr tovikmediatypes::Ticks kFirstBackOff = kTicksPerSecond / 2;
constexpr tovikmediatypes::Ticks kMaxRememberedBackOff = 2 * kTicksPerSecond;
// Reading ahead only saves decoding, so it may stop here.
constexpr int64_t kMaxWaitingBytes = 64 << 20;

bool IsStamped(const AVPacket& inPacket)
{
    return inPacket.pts != AV_NOPTS_VALUE;
}

} // namespace

KeyframeSeeker::KeyframeSeeker(const MediaFile& inMedia)
    : mTrack(*inMedia.video), mHasPlaces(inMedia.places != nullptr), mDemuxer(inMedia, mTrack)
{}

ffmpeg::Packet KeyframeSeeker::Next()
{
    if (mWaiting.empty())
        return Read();
    ffmpeg::Packet packet = std::move(mWaiting.front());
    mWaiting.pop_front();
    return packet;
}

std::optional<int64_t> KeyframeSeeker::SeekTo(int64_t inTarget)
{
    TOVIK_TRACE("MediaLink", 7, "KeyframeSeeker::SeekTo ", inTarget);
    // An empty optional compares less than any value, so a failed search and a keyframe at the
    // first timestamp both come out as nothing.
    const auto unlessFirst = [this](std::optional<int64_t> inKeyframe) {
        return inKeyframe > mTrack.firstTimestamp ? inKeyframe : std::nullopt;
    };

    // A bare stream's packets can only be numbered from its start, but where the file's places count them.
    const bool isCounted = mTrack.timing == FrameTiming::kCounted;
    bool canSeek = (!isCounted || mHasPlaces) && inTarget > mTrack.firstTimestamp;
    // With mBackOff at 0, a target 3 s after the first timestamp is tried at 3, 2.5, 2 and 1 s,
    // then at the first timestamp itself, where canSeek turns false and ends the loop.
    for (int64_t backOff = mBackOff; canSeek; backOff = std::max(2 * backOff, mTrack.StepsIn(kFirstBackOff))) {
        const int64_t aim = std::max(inTarget - backOff, mTrack.firstTimestamp);
        canSeek = aim > mTrack.firstTimestamp;
        mWaiting.clear();
        // Counted tracks are sought by packet number, so the division undoes the multiplication in
        // Read.
        if (!mDemuxer.Seek(isCounted ? aim / CountedStep() : aim))
            continue;
        if (const std::optional<int64_t> keyframe = SkipToKeyframe(inTarget, true)) {
            if (backOff <= mTrack.StepsIn(kMaxRememberedBackOff))
                mBackOff = backOff;
            return unlessFirst(keyframe);
        }
    }

    Rewind();
    return unlessFirst(SkipToKeyframe(inTarget, false));
}

std::optional<int64_t> KeyframeSeeker::SkipTowards(int64_t inTarget)
{
    // Without a keyframe on the way the queue stays whole, since a decoder that reads on needs
    // every packet.
    return SkipToKeyframe(inTarget, false);
}

// With inNeedsKeyframe nothing is of use without a keyframe, nor is a keyframe whose frames an edit list hides.
std::optional<int64_t> KeyframeSeeker::SkipToKeyframe(int64_t inTarget, bool inNeedsKeyframe)
{
    std::optional<int64_t> keyframe;
    bool showsAFrame = false;
    int64_t bytes = 0;
    for (size_t next = 0; bytes <= kMaxWaitingBytes; ++next) {
        if (next == mWaiting.size()) {
            ffmpeg::Packet packet = Read();
            if (!packet)
                break;
            mWaiting.push_back(std::move(packet));
        }
        const AVPacket& packet = *mWaiting[next];
        // Keyframes are shown after all that is decoded before them, so no later one can serve.
        if (IsStamped(packet) && packet.pts > inTarget)
            break;

        const bool isKeyframe = IsStamped(packet) && (packet.flags & AV_PKT_FLAG_KEY);
        if (isKeyframe)
            keyframe = packet.pts;
        showsAFrame |= keyframe && !(packet.flags & AV_PKT_FLAG_DISCARD);
        if (isKeyframe || (inNeedsKeyframe && !keyframe)) {
            // A keyframe at index 3 drops three packets and moves to index 0; the loop then goes
            // on at 1, with bytes counted from this keyframe.
            mWaiting.erase(mWaiting.begin(), mWaiting.begin() + static_cast<ptrdiff_t>(next));
            next = 0;
            bytes = 0;
        }
        bytes += packet.size;
    }
    // Past the byte limit the keyframe is answered even if no shown frame was met yet, as one may
    // still follow.
    return inNeedsKeyframe && !showsAFrame && bytes <= kMaxWaitingBytes ? std::nullopt : keyframe;
}

std::optional<int64_t> KeyframeSeeker::FindLastWaiting(int64_t inLimit) const
{
    std::optional<int64_t> last;
    for (const ffmpeg::Packet& packet : mWaiting) {
        // Timestamps are not sorted in decode order, so the whole queue is searched: 0, 3, 1, 2
        // with limit 2 gives 2.
        if (IsStamped(*packet) && packet->pts <= inLimit && packet->pts > last &&
            !(packet->flags & AV_PKT_FLAG_DISCARD))
            last = packet->pts;
    }
    return last;
}

ffmpeg::Packet KeyframeSeeker::Read()
{
    ffmpeg::Packet packet = mDemuxer.Read();
    if (packet && mTrack.timing == FrameTiming::kCounted) {
        // Here dts carries the packet's number, which puts the count right after a seek.
        if (mDemuxer.IsCountedByPlaces())
            mPacketCount = packet->dts;
        packet->dts = CountedStep() * mPacketCount++;
    }
    if (packet && mTrack.timing != FrameTiming::kStamped)
        packet->pts = packet->dts;
    return packet;
}

int64_t KeyframeSeeker::CountedStep() const
{
    return mTrack.StepsIn(mTrack.frameDuration);
}

void KeyframeSeeker::Rewind()
{
    mWaiting.clear();
    mDemuxer.Rewind();
    mPacketCount = 0;
}

} // namespace vantrel
