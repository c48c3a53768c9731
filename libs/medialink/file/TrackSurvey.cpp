#include "libs/medialink/file/TrackSurvey.h"

#include "libs/core/Trace.h"
#include "libs/medialink/LinkError.h"
#include "libs/medialink/file/EndCheck.h"
#include "libs/medialink/video/FrameClock.h"

#include <algorithm>

extern "C" {
#include <libavutil/common.h>
#include <libavutil/intreadwrite.h>
}

namespace vantrel {
namespace {

// Enough to pass the longest stretch between keyframes at the start of a recording that was cut anywhere.
constexpr int64_t kMaxPacketsBeforeFirstFrame = 2000;
// More than pictures are ever stored ahead of their turn.
constexpr size_t kLatestStampCount = 20;
// What an end check may keep and decode of a picture, in all: so many packets, and no more pictures than 32 of 1080p.
// Where the keyframes are further apart, the packets' own end stands.
constexpr int64_t kMaxTailPackets = 300;
constexpr int64_t kMaxTailPixels = int64_t{32} * 1920 * 1080;
constexpr int64_t kMaxTailBytes = 64 << 20;
// Enough for pictures that take their places in turn to find them, two keyframes before the end.
constexpr size_t kTailGroups = 3;
// Of sound: enough for a decoder that starts cold to find its feet before the last one.
constexpr size_t kSoundTailPackets = 8;

// The samples that an encoder added to fill the last packet.
int64_t GetPaddingSamples(const AVPacket& inPacket)
{
    // The side data holds the count to skip at the start, then the count to drop at the end.
    size_t size = 0;
    const uint8_t* counts = av_packet_get_side_data(&inPacket, AV_PKT_DATA_SKIP_SAMPLES, &size);
    return size >= 2 * sizeof(uint32_t) ? AV_RL32(counts + sizeof(uint32_t)) : 0;
}

// Such sound is good as far as it goes.
bool IsPlainSamples(AVCodecID inCodec)
{
    return inCodec >= AV_CODEC_ID_FIRST_AUDIO && inCodec < AV_CODEC_ID_ADPCM_IMA_QT;
}

} // namespace

void TrackSurvey::KeepTail()
{
    mKeepsTail = !IsPlainSamples(mStream.codecpar->codec_id);
    const int64_t pixels = int64_t{mStream.codecpar->width} * mStream.codecpar->height;
    mMaxTailPackets = static_cast<size_t>(std::min(kMaxTailPackets, kMaxTailPixels / std::max<int64_t>(pixels, 1)));
}

void TrackSurvey::KeepSoundHeldBack()
{
    const AVCodec* codec = Decoder::FindCodec(mStream);
    if (mStream.codecpar->codec_type != AVMEDIA_TYPE_AUDIO || !codec || !(codec->capabilities & AV_CODEC_CAP_DELAY))
        return;
    KeepTail();
    mIsTailKnownWhole = true;
}

void TrackSurvey::Observe(const AVPacket* inPacket)
{
    if (inPacket && inPacket->stream_index != mStream.index)
        return;
    if (NeedsMorePackets())
        DecodeFirstFrame(inPacket);
    if (inPacket) {
        AVPacket packet = *inPacket;
        if (!mEnd.MarksCutPacket(packet))
            packet.flags &= ~AV_PKT_FLAG_CORRUPT;
        // A packet that a cut is known to have gone through is never shown, nor is its slot given to another: it is
        // not counted, and the checks judge only what comes before it.
        const bool isStatedCutOff = IsStatedCutOff(packet);
        if (!isStatedCutOff) {
            ++mPacketCount;
            mHasCountedSinceJump |= !mHasStamps;
        }
        NoteEnd(packet);
        if (mKeepsTail && !isStatedCutOff)
            KeepInTail(packet);
    }
}

bool TrackSurvey::NeedsMorePackets() const
{
    return !mFirstFrame && !mGaveUp;
}

void TrackSurvey::DecodeFirstFrame(const AVPacket* inPacket)
{
    if (inPacket) {
        const bool hasPresentation = inPacket->pts != AV_NOPTS_VALUE;
        const bool hasDecode = inPacket->dts != AV_NOPTS_VALUE;
        mHasStamps |= hasPresentation || hasDecode;
        mHasReorderedStamps |= hasPresentation && inPacket->pts != inPacket->dts;
        if (mPacketCount == 0 && hasPresentation && inPacket->flags == AV_PKT_FLAG_KEY)
            mOpeningKeyframe = inPacket->pts;
        if (hasDecode && !mFirstKeyDecodeStamp && (inPacket->flags & AV_PKT_FLAG_KEY))
            mFirstKeyDecodeStamp = inPacket->dts;
    }

    mGaveUp = !inPacket || mPacketCount >= kMaxPacketsBeforeFirstFrame;
    try {
        if (!mDecoder)
            mDecoder.emplace(Decoder::FindCodec(mStream), *mStream.codecpar, mStream.time_base,
                             Decoder::Threading::kWithinFrames);
        if (inPacket && ProvesOpeningKeyframeIsFirst(*inPacket)) {
            // The decoder holds that frame back only to reorder, so the pictures after it need not be decoded.
            mDecoder->Send(nullptr);
            mFirstFrame = mDecoder->Receive();
            mDecoder->Restart();
        } else {
            mDecoder->Send(inPacket);
            mFirstFrame = mDecoder->Receive();
        }
    } catch (const LinkError& error) {
        TOVIK_TRACE("MediaLink", 5, "TrackSurvey: ", error.what());
        mGaveUp = true;
    }
    if (!NeedsMorePackets())
        mDecoder.reset();
}

// A picture that is shown before a keyframe would be stored right after it, or after its second field.
bool TrackSurvey::ProvesOpeningKeyframeIsFirst(const AVPacket& inPacket) const
{
    const AVCodecParameters& parameters = *mStream.codecpar;
    const bool hasFields = parameters.field_order != AV_FIELD_PROGRESSIVE && parameters.field_order != AV_FIELD_UNKNOWN;
    return parameters.video_delay > 0 && !hasFields && mHasReorderedStamps && mPacketCount == 1 && mOpeningKeyframe &&
           inPacket.pts > *mOpeningKeyframe;
}

void TrackSurvey::NoteEnd(const AVPacket& inPacket)
{
    const int64_t timestamp = inPacket.pts != AV_NOPTS_VALUE ? inPacket.pts : inPacket.dts;
    if (timestamp == AV_NOPTS_VALUE || (inPacket.flags & AV_PKT_FLAG_DISCARD))
        return;
    // A packet that was cut off was stored all the same, and its picture's header may still be whole.
    if (mStream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO && GetReorderDepth() > 0)
        KeepLatestPacket(inPacket);
    mEndsInPartialPacket = !IsWhole(inPacket);
    if (mEndsInPartialPacket)
        return;
    if (!mLast || timestamp >= mLast->timestamp)
        mLast = Summarise(inPacket);

    if (mStream.codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
        return;
    mLastInFileOrder = timestamp;
    mLatestStamps.insert(std::ranges::upper_bound(mLatestStamps, timestamp), timestamp);
    if (mLatestStamps.size() > kLatestStampCount)
        mLatestStamps.erase(mLatestStamps.begin());
}

// A packet that a cut through the file left short is marked as damaged, reaches beyond the end, or is known as cut
// by the size that its container states. Sound that is stored sample by sample is good as far as it goes, where what
// the cut left of it ends with the file; a packet that the container made of more than that, as of a frame that
// carries both picture and sound, holds bytes that are not the file's.
bool TrackSurvey::IsWhole(const AVPacket& inPacket) const
{
    if (IsPlainSamples(mStream.codecpar->codec_id))
        return inPacket.pos + inPacket.size == mFileSize || !IsStatedCutOff(inPacket);
    return !(inPacket.flags & AV_PKT_FLAG_CORRUPT) && !IsStatedCutOff(inPacket);
}

bool TrackSurvey::IsStatedCutOff(const AVPacket& inPacket) const
{
    return (inPacket.pos >= 0 && inPacket.pos + inPacket.size > mFileSize) || mEnd.StatesCutOff(inPacket);
}

TrackSurvey::LastPacket TrackSurvey::Summarise(const AVPacket& inPacket) const
{
    const int64_t timestamp = inPacket.pts != AV_NOPTS_VALUE ? inPacket.pts : inPacket.dts;
    return {timestamp, inPacket.duration, mDurationsIncludePadding ? GetPaddingSamples(inPacket) : 0};
}

void TrackSurvey::KeepInTail(const AVPacket& inPacket)
{
    ffmpeg::Packet packet(ffmpeg::Allocated(av_packet_clone(&inPacket)));
    if (mStream.codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
        if (mTail.empty())
            mTail.emplace_back();
        PacketGroup& sound = mTail.back();
        sound.push_back(std::move(packet));
        if (sound.size() > kSoundTailPackets)
            sound.erase(sound.begin());
        return;
    }

    const auto dropFirstGroup = [this] {
        for (const ffmpeg::Packet& dropped : mTail.front())
            mTailBytes -= dropped->size;
        mTailPackets -= mTail.front().size();
        mTail.pop_front();
        mHasDroppedTail = true;
    };
    if (inPacket.flags & AV_PKT_FLAG_KEY) {
        mTail.emplace_back();
        if (mTail.size() > kTailGroups)
            dropFirstGroup();
    }
    if (mTail.empty())
        return;
    mTail.back().push_back(std::move(packet));
    mTailBytes += inPacket.size;
    ++mTailPackets;
    while (mTail.size() > 1 && (mTailPackets > mMaxTailPackets || mTailBytes > kMaxTailBytes))
        dropFirstGroup();
    if (mTailPackets > mMaxTailPackets || mTailBytes > kMaxTailBytes) {
        // Until the next keyframe, there is nothing that could be checked.
        mHasDroppedTail = true;
        mTail.clear();
        mTailBytes = 0;
        mTailPackets = 0;
    }
}

// The count of pictures can only be read from a keyframe: the packets are kept from the last keyframe before the
// latest of them, where there is room.
void TrackSurvey::KeepLatestPacket(const AVPacket& inPacket)
{
    mLatestPackets.emplace_back(ffmpeg::Allocated(av_packet_clone(&inPacket)));
    mLatestPacketBytes += inPacket.size;
    mPictureOrder.reset();
    const auto dropFirst = [this] {
        mLatestPacketBytes -= mLatestPackets.front()->size;
        mLatestPackets.pop_front();
    };
    const auto isKey = [](const ffmpeg::Packet& inKept) { return (inKept->flags & AV_PKT_FLAG_KEY) != 0; };
    while (mLatestPackets.size() > kLatestStampCount) {
        const auto nextKey = std::find_if(mLatestPackets.begin() + 1, mLatestPackets.end(), isKey);
        const bool leavesEnough = nextKey != mLatestPackets.end() &&
                                  mLatestPackets.end() - nextKey >= static_cast<ptrdiff_t>(kLatestStampCount);
        const bool isTooMuch = std::ssize(mLatestPackets) > kMaxTailPackets || mLatestPacketBytes > kMaxTailBytes;
        if (isKey(mLatestPackets.front()) && !leavesEnough && !isTooMuch)
            break;
        dropFirst();
    }
}

int TrackSurvey::GetReorderDepth() const
{
    return std::max(mStream.codecpar->video_delay, mHasReorderedStamps ? 1 : 0);
}

// Pictures that take their places in turn find them from the start of the track, or else only from the second keyframe
// that is decoded.
bool TrackSurvey::TailStartsTrack(const VideoTrack& inTrack) const
{
    const int64_t first = mTail.empty() ? AV_NOPTS_VALUE : mTail.front().front()->dts;
    return first != AV_NOPTS_VALUE && first <= inTrack.firstTimestamp;
}

// Pictures of a bare stream, which carry no stamps, are only checked where they take their places in turn: the count of
// the packets that a cut left whole ends the others.
size_t TrackSurvey::CountGroupsToCheck(const VideoTrack& inTrack) const
{
    const bool takesPlacesInTurn = FrameClock(inTrack).NeedsRunUp();
    if (inTrack.timing == FrameTiming::kCounted && !takesPlacesInTurn)
        return 0;
    return takesPlacesInTurn && !TailStartsTrack(inTrack) ? 2 : 1;
}

// As playback numbers them, from the start of the track: the tail runs on to the last packet that was counted.
void TrackSurvey::NumberTail(const VideoTrack& inTrack)
{
    int64_t number = mPacketCount;
    for (auto group = mTail.rbegin(); group != mTail.rend(); ++group) {
        for (auto packet = group->rbegin(); packet != group->rend(); ++packet)
            (*packet)->dts = inTrack.StepsIn(inTrack.frameDuration) * --number;
    }
}

// Pictures that take their places in turn are decoded from the third keyframe before the end; others from the second,
// where the last finds fault. Pictures that are only counted are not decoded.
size_t TrackSurvey::CountGroupsToKeep(const VideoTrack& inTrack) const
{
    const bool takesPlacesInTurn = FrameClock(inTrack).NeedsRunUp();
    if (!mKeepsTail || (inTrack.timing == FrameTiming::kCounted && !takesPlacesInTurn))
        return 1;
    return takesPlacesInTurn ? kTailGroups : 2;
}

size_t TrackSurvey::CountLatestPictures()
{
    return kLatestStampCount;
}

bool TrackSurvey::MissesTailStart(const VideoTrack& inTrack) const
{
    return mKeepsTail && FrameClock(inTrack).NeedsRunUp() && !mHasDroppedTail &&
           mTail.size() < CountGroupsToCheck(inTrack);
}

const PictureOrder& TrackSurvey::GetPictureOrder() const
{
    if (!mPictureOrder) {
        std::vector<const AVPacket*> packets;
        std::ranges::transform(mLatestPackets, std::back_inserter(packets), &ffmpeg::Packet::get);
        mPictureOrder.emplace(*mStream.codecpar, packets);
    }
    return *mPictureOrder;
}

// Most files are checked from the last keyframe. Where that finds fault, the check starts again from the keyframe
// before, so that pictures which lean on those before the last keyframe decode as they do in the whole file. Pictures
// that take their places in turn are checked from the third keyframe before the end, and judged from the second, where
// the packets do not start the track.
bool TrackSurvey::CheckPictureEnd(const VideoTrack& inTrack, bool inTrustsGuesses)
{
    const bool takesPlacesInTurn = FrameClock(inTrack).NeedsRunUp();
    if (inTrack.timing == FrameTiming::kCounted)
        NumberTail(inTrack);
    const size_t groupsNeeded = CountGroupsToCheck(inTrack);
    if (groupsNeeded == 0 || mTail.size() < groupsNeeded)
        return false;

    // The packets of the last groups, and where the second of them starts: the first leads up to what is judged.
    const auto gather = [this](size_t inGroups) {
        const auto first = mTail.end() - static_cast<ptrdiff_t>(inGroups);
        std::vector<AVPacket*> packets;
        for (auto group = first; group != mTail.end(); ++group)
            std::ranges::transform(*group, std::back_inserter(packets), &ffmpeg::Packet::get);
        return std::pair(packets, inGroups > 1 ? first->size() : 0);
    };
    try {
        if (takesPlacesInTurn) {
            const auto [packets, judgedFrom] = gather(std::min(mTail.size(), kTailGroups));
            // Only the decoder tells which of them come out after which packet, so they are decoded all the same;
            // where the packets are known to be whole, on threads that share each frame's slices.
            const Decoder::Threading decoding =
                ChooseDecoding(packets) ? Decoder::Threading::kNone : Decoder::Threading::kWithinFrames;
            mCheckedEnd = FindPictureEndInTurn(inTrack, packets, TailStartsTrack(inTrack) ? 0 : judgedFrom, decoding);
        } else {
            const auto [packets, judgedFrom] = gather(1);
            mCheckedEnd = FindStampedPictureEnd(inTrack, packets, judgedFrom, mLatestStamps, GetPictureOrder(),
                                                GetReorderDepth(), inTrustsGuesses, ChooseDecoding(packets));
            if (mCheckedEnd && mTail.size() >= 2) {
                const auto [more, judgedFrom] = gather(2);
                mCheckedEnd = FindStampedPictureEnd(inTrack, more, judgedFrom, mLatestStamps, GetPictureOrder(),
                                                    GetReorderDepth(), inTrustsGuesses, ChooseDecoding(more));
            }
        }
    } catch (const LinkError& error) {
        TOVIK_TRACE("MediaLink", 5, "TrackSurvey: ", error.what());
        return false;
    }
    // Where every picture decodes, the end is that of the latest, though the container marked it as damaged.
    if (!mCheckedEnd) {
        const AVPacket* latest = nullptr;
        for (const PacketGroup& group : mTail) {
            for (const ffmpeg::Packet& packet : group) {
                if (!(packet->flags & AV_PKT_FLAG_DISCARD) &&
                    (!latest || Summarise(*packet).timestamp > Summarise(*latest).timestamp))
                    latest = packet.get();
            }
        }
        if (latest)
            mCheckedEnd = EndOf(inTrack, Summarise(*latest), inTrack.frameDuration);
    }
    NoteCheckedEnd(inTrack, inTrack.frameDuration);
    return true;
}

// Where the container gives each packet's size, one that a cut went through is known, and where none was, every
// picture decodes: each leans only on pictures stored before it, which a cut at the end leaves. So nothing is decoded,
// unless the structure of the file leaves the last packet in doubt, as an MPEG stream's may be cut short without a
// sign. Frame threads that fail on every fault in the packets find what a cut left, and where they find any, the
// packets are decoded again one picture at a time, which lays each to its packet.
std::optional<Decoder::Threading> TrackSurvey::ChooseDecoding(std::span<AVPacket* const> inPackets) const
{
    const bool areWhole =
        std::ranges::all_of(inPackets, [this](const AVPacket* inPacket) { return IsWhole(*inPacket); });
    if (areWhole && (mEnd.KnowsCutPackets() || mIsLastPacketProvenWhole))
        return std::nullopt;
    return areWhole ? Decoder::Threading::kAcrossFrames : Decoder::Threading::kNone;
}

void TrackSurvey::NoteCheckedEnd(const Track& inTrack, tovikmediatypes::Ticks inFrameDuration)
{
    const std::optional<tovikmediatypes::Ticks> estimate = EstimateEnd(inTrack, inFrameDuration);
    mIsEndedByCheck = mCheckedEnd && estimate && *mCheckedEnd < *estimate;
}

bool TrackSurvey::CheckSoundEnd(const AudioTrack& inTrack, tovikmediatypes::Ticks inFrameDuration)
{
    if (mTail.empty())
        return false;
    std::vector<AVPacket*> packets;
    std::ranges::transform(mTail.back(), std::back_inserter(packets), &ffmpeg::Packet::get);
    std::optional<CleanSound> last;
    try {
        last = FindLastCleanSound(inTrack, packets);
    } catch (const LinkError& error) {
        TOVIK_TRACE("MediaLink", 5, "TrackSurvey: ", error.what());
        return false;
    }
    // A decoder that holds sound back gives more than the packet's stamp and duration say. Less is only their rounding.
    if (last)
        mCheckedEnd = std::max(EndOf(inTrack, Summarise(*packets[last->packet]), inFrameDuration), last->end);
    if (mIsTailKnownWhole)
        mCheckedEnd = std::max(mCheckedEnd, EstimateEnd(inTrack, inFrameDuration));
    NoteCheckedEnd(inTrack, inFrameDuration);
    return true;
}

void TrackSurvey::DistrustLastPacket()
{
    if (!mLastInFileOrder || mEndsInPartialPacket)
        return;
    mEndsInPartialPacket = true;
    // Where stamps jump back near the end, the last packet's may already have left the latest.
    const auto last = std::ranges::find(mLatestStamps, *mLastInFileOrder);
    if (last != mLatestStamps.end())
        mLatestStamps.erase(last);
    if (!mLatestPackets.empty() && Summarise(*mLatestPackets.back()).timestamp == *mLastInFileOrder) {
        mLatestPacketBytes -= mLatestPackets.back()->size;
        mLatestPackets.pop_back();
        mPictureOrder.reset();
    }
    mLastInFileOrder.reset();
    if (mLatestStamps.empty())
        mLast.reset();
    else if (mLast && mLast->timestamp > mLatestStamps.back())
        mLast = {mLatestStamps.back(), 0, 0};
}

void TrackSurvey::ForgetEnd()
{
    mLastInFileOrder.reset();
    mLast.reset();
    mHasCountedSinceJump = false;
    mEndsInPartialPacket = false;
    mLatestStamps.clear();
    mLatestPackets.clear();
    mLatestPacketBytes = 0;
    mPictureOrder.reset();
    mTail.clear();
    mTailBytes = 0;
    mTailPackets = 0;
    mHasDroppedTail = false;
}

FrameTiming TrackSurvey::GetTiming() const
{
    if (!mHasStamps)
        return FrameTiming::kCounted;
    // A stream that reorders under stamps that do not was put in its container without regard for it.
    const bool stampsIgnoreOrder = mStream.codecpar->video_delay > 0 && !mHasReorderedStamps;
    if (stampsIgnoreOrder || mFirstFrame->pts == AV_NOPTS_VALUE)
        return FrameTiming::kDecodeOrder;
    return FrameTiming::kStamped;
}

void TrackSurvey::Describe(Track& outTrack) const
{
    outTrack.streamIndex = mStream.index;
    outTrack.codec = Decoder::FindCodec(mStream);
    outTrack.timeBase = mStream.time_base;
    outTrack.parameters.reset(ffmpeg::Allocated(avcodec_parameters_alloc()));
    ffmpeg::Check(avcodec_parameters_copy(outTrack.parameters.get(), mStream.codecpar), "The stream cannot be set up");
    outTrack.firstTimestamp = mFirstFrame->pts != AV_NOPTS_VALUE ? mFirstFrame->pts : GetFirstDecodeTimestamp();
}

std::optional<tovikmediatypes::Ticks> TrackSurvey::GetEnd(const Track& inTrack,
                                                          tovikmediatypes::Ticks inFrameDuration) const
{
    const std::optional<tovikmediatypes::Ticks> estimate = EstimateEnd(inTrack, inFrameDuration);
    return mCheckedEnd ? mCheckedEnd : estimate;
}

std::optional<tovikmediatypes::Ticks> TrackSurvey::EstimateEnd(const Track& inTrack,
                                                               tovikmediatypes::Ticks inFrameDuration) const
{
    if (!mHasStamps)
        return inTrack.firstTime + tovikmediatypes::Rescale(mPacketCount, inFrameDuration, 1);
    if (!mLast)
        return std::nullopt;
    if (mIsCutShort || mEndsInPartialPacket) {
        if (const std::optional<tovikmediatypes::Ticks> missing = FindFirstMissingPicture(inTrack, inFrameDuration))
            return missing;
    }
    return EndOf(inTrack, *mLast, inFrameDuration);
}

tovikmediatypes::Ticks TrackSurvey::EndOf(const Track& inTrack, const LastPacket& inPacket,
                                          tovikmediatypes::Ticks inFrameDuration) const
{
    // FFmpeg reads some MP4 files with reordered pictures at a coarse time scale, such as the 600 steps a second
    // that phones use, with a duration of one step for every picture, which would cut the last one short.
    const bool isVideo = mStream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    const tovikmediatypes::Ticks lastDuration =
        inTrack.TimeOf(inTrack.firstTimestamp + inPacket.duration) - inTrack.firstTime;
    if (inPacket.duration <= 0 || (isVideo && lastDuration < inFrameDuration / 2))
        return inTrack.TimeOf(inPacket.timestamp) + inFrameDuration;

    const int sampleRate = mFirstFrame->sample_rate;
    const tovikmediatypes::Ticks padding =
        sampleRate > 0 ? tovikmediatypes::Rescale(inPacket.paddingSamples, tovikmediatypes::kTicksPerSecond, sampleRate)
                       : 0;
    return inTrack.TimeOf(av_sat_add64(inPacket.timestamp, inPacket.duration)) - padding;
}

// Where a cut ends the file, pictures that were stored ahead of their turn may be there while those shown before them
// are not. A gap is taken for them as the count of pictures judges it, so that a pause or a lower rate is not.
std::optional<tovikmediatypes::Ticks> TrackSurvey::FindFirstMissingPicture(const Track& inTrack,
                                                                           tovikmediatypes::Ticks inFrameDuration) const
{
    const int reorderDepth = GetReorderDepth();
    if (reorderDepth <= 0 || inFrameDuration <= 0)
        return std::nullopt;
    const size_t window = std::min(mLatestStamps.size(), static_cast<size_t>(reorderDepth) + 2);
    for (size_t i = mLatestStamps.size() - window; i + 1 < mLatestStamps.size(); ++i) {
        const tovikmediatypes::Ticks shown = inTrack.TimeOf(mLatestStamps[i]);
        if (GetPictureOrder().IsCutOffBefore(mLatestStamps[i], mLatestStamps[i + 1],
                                             inTrack.TimeOf(mLatestStamps[i + 1]) - shown, inFrameDuration))
            return shown + inFrameDuration;
    }
    return std::nullopt;
}

} // namespace vantrel
