#include "libs/medialink/file/EndCheck.h"

#include "libs/medialink/ffmpeg/Decoder.h"
#include "libs/medialink/video/FrameClock.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace vantrel {
namespace {

using tovikmediatypes::Ticks;

// Where no picture that others do not lean on changes how many the decoder holds back, those of the packets that only
// lead up to the judged ones need not be decoded: their frames take no place, and their faults are not judged. So it is
// in MPEG-1 and MPEG-2 video, whose B-pictures are never leant on and whose decoder holds back one picture whatever
// comes; a decoder of other codecs may learn from them to hold back more.
bool LeadsUpByReferences(const Track& inTrack)
{
    const AVCodecID codec = inTrack.parameters->codec_id;
    return codec == AV_CODEC_ID_MPEG1VIDEO || codec == AV_CODEC_ID_MPEG2VIDEO;
}

int64_t StampOf(const AVPacket& inPacket)
{
    return inPacket.pts != AV_NOPTS_VALUE ? inPacket.pts : inPacket.dts;
}

bool IsClean(const AVFrame& inFrame)
{
    return !(inFrame.flags & AV_FRAME_FLAG_CORRUPT) && inFrame.decode_error_flags == 0;
}

// On the threads that a clip's own decoder takes, which bring frames out later than their packets, and failures with
// them. So nothing can be laid to its packet, and the pass stands only where there is nothing to lay: where no packet
// fails, every frame is clean, and each packet that is shown from the first on gives the frame of its own timestamp.
// Then the frames' properties, without their pictures, in the order in which they came out. Such threads may leave a
// picture unmarked where they conceal what a cut took from it, so every fault that the codec finds fails the packet,
// and the pass stands on none. Where a packet has no timestamp of its own, it cannot stand, and is not tried.
std::optional<std::vector<ffmpeg::Frame>> DecodeCleanlyAcrossFrames(const Track& inTrack,
                                                                    std::span<AVPacket* const> inPackets)
{
    const auto isUnstamped = [](const AVPacket* inPacket) {
        return inPacket->size > 0 && !(inPacket->flags & AV_PKT_FLAG_DISCARD) && inPacket->pts == AV_NOPTS_VALUE;
    };
    if (std::ranges::any_of(inPackets, isUnstamped))
        return std::nullopt;

    Decoder decoder(inTrack.codec, *inTrack.parameters, inTrack.timeBase, Decoder::Threading::kAcrossFrames, 0, true);
    std::vector<ffmpeg::Frame> frames;
    std::vector<int64_t> shown;
    for (size_t next = 0; next <= inPackets.size(); ++next) {
        const AVPacket* packet = next < inPackets.size() ? inPackets[next] : nullptr;
        decoder.Send(packet);
        while (ffmpeg::Frame frame = decoder.Receive()) {
            if (!IsClean(*frame))
                return std::nullopt;
            shown.push_back(frame->pts);
            ffmpeg::Frame properties(ffmpeg::Allocated(av_frame_alloc()));
            ffmpeg::Check(av_frame_copy_props(properties.get(), frame.get()), "A frame cannot be described");
            frames.push_back(std::move(properties));
        }
        if (decoder.TakeFailure())
            return std::nullopt;
    }

    // Pictures that are shown before the first, and lean on pictures before it, may not be decoded at all.
    std::ranges::sort(shown);
    const int64_t first = inPackets.empty() ? AV_NOPTS_VALUE : inPackets.front()->pts;
    for (const AVPacket* packet : inPackets) {
        if (packet->size == 0 || (packet->flags & AV_PKT_FLAG_DISCARD))
            continue;
        const bool isLeading = packet->pts < first && packet != inPackets.back();
        if (!isLeading && !std::ranges::binary_search(shown, packet->pts))
            return std::nullopt;
    }
    return frames;
}

// Each packet is sent after the frames of the one before have been taken, and a failure is laid to the packet last
// sent. inTakeFrame is given the number of that packet, or the count of packets for the frames that the end brings
// out, and once more after its frames with a null frame.
//
// Threading::kAcrossFrames decodes on more threads first, and where that pass stands, it is given as though the
// decoder had held every frame back until the end, with the frames' properties but not their pictures. Otherwise the
// packets are decoded again, one frame at a time. Threads that share a frame's slices leave a picture unmarked where a
// cut took its last slices whole, so this pass takes them only for Threading::kWithinFrames, for packets that are all
// known to be whole: each frame comes out in the same turn as on one thread. Of the packets before
// inSkipsUnreferencedBefore, which only lead up to the others, this pass decodes those that other pictures lean on.
template <typename TakeFrame>
void DecodeAll(const Track& inTrack, Decoder::Threading inThreading, std::span<AVPacket* const> inPackets,
               const TakeFrame& inTakeFrame, const std::function<void(const AVPacket&)>& inBeforeSend = {},
               size_t inSkipsUnreferencedBefore = 0)
{
    // A decoder that has no threads across frames brings each out in its turn.
    const bool hasFrameThreads = inTrack.codec->capabilities & AV_CODEC_CAP_FRAME_THREADS;
    if (inThreading == Decoder::Threading::kAcrossFrames && hasFrameThreads) {
        if (const std::optional<std::vector<ffmpeg::Frame>> frames = DecodeCleanlyAcrossFrames(inTrack, inPackets)) {
            for (size_t packet = 0; packet < inPackets.size(); ++packet) {
                if (inBeforeSend)
                    inBeforeSend(*inPackets[packet]);
                inTakeFrame(packet, nullptr, false);
            }
            for (const ffmpeg::Frame& frame : *frames)
                inTakeFrame(inPackets.size(), frame.get(), false);
            inTakeFrame(inPackets.size(), nullptr, false);
            return;
        }
    }

    const bool sharesSlices = inThreading == Decoder::Threading::kWithinFrames;
    Decoder decoder(inTrack.codec, *inTrack.parameters, inTrack.timeBase,
                    sharesSlices ? Decoder::Threading::kWithinFrames : Decoder::Threading::kNone);
    for (size_t next = 0; next <= inPackets.size(); ++next) {
        const AVPacket* packet = next < inPackets.size() ? inPackets[next] : nullptr;
        if (packet && inBeforeSend)
            inBeforeSend(*packet);
        decoder.SetSkipUnreferenced(next < inSkipsUnreferencedBefore);
        decoder.Send(packet);
        bool hasFailed = decoder.TakeFailure();
        while (ffmpeg::Frame frame = decoder.Receive()) {
            hasFailed |= decoder.TakeFailure();
            inTakeFrame(next, frame.get(), hasFailed);
        }
        inTakeFrame(next, nullptr, hasFailed || decoder.TakeFailure());
    }
}

} // namespace

// A picture that is shown before the first keyframe, and stored after it, leans on pictures that were not decoded
// here, and is taken for cut off only where its packet is the last and it does not decode. Only the packets from
// inJudgedFrom are judged, so that those before them let the judged ones decode as in the whole file: after an open
// group, or a keyframe that only starts a refresh, which a decoder shows once it has found its feet.
std::optional<Ticks> FindStampedPictureEnd(const VideoTrack& inTrack, std::span<AVPacket* const> inPackets,
                                           size_t inJudgedFrom, std::span<const int64_t> inLatestStamps,
                                           const PictureOrder& inOrder, int inReorderDepth, bool inTrustsGuesses,
                                           std::optional<Decoder::Threading> inDecoding)
{
    if (inPackets.size() <= inJudgedFrom || inTrack.frameDuration <= 0)
        return std::nullopt;
    const int64_t keyframe = StampOf(*inPackets.front());
    const int64_t last = StampOf(*inPackets.back());
    const std::span<AVPacket* const> judged = inPackets.subspan(inJudgedFrom);

    std::vector<Ticks> clean;
    std::vector<int64_t> failed;
    std::vector<int64_t> stamps(inLatestStamps.begin(), inLatestStamps.end());
    for (const AVPacket* packet : inPackets) {
        if (StampOf(*packet) != AV_NOPTS_VALUE && !(packet->flags & AV_PKT_FLAG_DISCARD))
            stamps.push_back(StampOf(*packet));
    }
    std::ranges::sort(stamps);
    stamps.erase(std::ranges::unique(stamps).begin(), stamps.end());

    if (!inDecoding)
        std::ranges::transform(stamps, std::back_inserter(clean),
                               [&](int64_t inStamp) { return inTrack.TimeOf(inStamp); });
    else
        DecodeAll(inTrack, *inDecoding, inPackets, [&](size_t inPacket, const AVFrame* inFrame, bool inHasFailed) {
            if (!inFrame) {
                if (inHasFailed && inPacket < inPackets.size())
                    failed.push_back(StampOf(*inPackets[inPacket]));
                return;
            }
            const int64_t shown = inFrame->pts != AV_NOPTS_VALUE ? inFrame->pts : inFrame->best_effort_timestamp;
            if (shown != AV_NOPTS_VALUE && IsClean(*inFrame))
                clean.push_back(inTrack.TimeOf(shown));
        });
    std::ranges::sort(clean);

    const Ticks frame = inTrack.frameDuration;
    const auto isShown = [&](int64_t inStamp) {
        const Ticks time = inTrack.TimeOf(inStamp);
        const auto nearest = std::ranges::lower_bound(clean, time - frame / 2 + 1);
        return nearest != clean.end() && *nearest < time + frame / 2 &&
               std::ranges::find(failed, inStamp) == failed.end();
    };
    const AVPacket* latest =
        *std::ranges::max_element(judged, {}, [](const AVPacket* inPacket) { return StampOf(*inPacket); });
    const std::optional<int64_t> guessed =
        !inTrustsGuesses && latest->pos < 0 ? std::optional(StampOf(*latest)) : std::nullopt;
    const auto isGood = [&](int64_t inStamp) {
        if (inStamp == guessed)
            return false;
        const bool isJudged =
            std::ranges::any_of(judged, [&](const AVPacket* inPacket) { return StampOf(*inPacket) == inStamp; });
        return !isJudged || isShown(inStamp) || (inStamp < keyframe && inStamp != last);
    };

    // Only pictures that were stored ahead of their turn can leave a gap, and only so near the end. A pause, or a lower
    // rate, leaves gaps too, so a gap is taken for pictures that were cut off only where their count says that some
    // are missing there, which would have been stored after the last packet.
    const size_t gapsFrom = stamps.size() - std::min(stamps.size(), static_cast<size_t>(inReorderDepth) + 1);
    for (size_t i = 0; i < stamps.size(); ++i) {
        const bool isMissingBefore =
            inReorderDepth > 0 && i >= gapsFrom && i > 0 &&
            inOrder.IsCutOffBefore(stamps[i - 1], stamps[i], inTrack.TimeOf(stamps[i]) - inTrack.TimeOf(stamps[i - 1]),
                                   frame);
        if (isMissingBefore || !isGood(stamps[i]))
            return i > 0 ? inTrack.TimeOf(stamps[i - 1]) + frame : inTrack.TimeOf(stamps[i]);
    }
    return std::nullopt;
}

// The decoder holds pictures back until it has seen those that are shown before them. Those that only the end of the
// packets brings out may have been waiting for pictures that were cut off, and would each be shown in the place of the
// first that is missing: without stamps that say so, only the codec's own count of pictures tells, where it has one,
// that none is missing before such a picture, as none is at the end of a whole file. Where no judged picture comes
// out and one failed, the first judged packet was cut through: the pictures stored before it fill the places before
// its own.
std::optional<Ticks> FindPictureEndInTurn(const VideoTrack& inTrack, std::span<AVPacket* const> inPackets,
                                          size_t inJudgedFrom, Decoder::Threading inDecoding)
{
    const bool startsTrack = !inPackets.empty() && inPackets.front()->dts <= inTrack.firstTimestamp;
    if (inPackets.size() <= inJudgedFrom || (inJudgedFrom == 0 && !startsTrack) || inTrack.frameDuration <= 0)
        return std::nullopt;
    for (AVPacket* packet : inPackets)
        packet->pts = packet->dts;
    // Each frame keeps the stamp of its own packet, by which the count finds it.
    const std::vector<const AVPacket*> stored(inPackets.begin(), inPackets.end());
    const PictureOrder order(*inTrack.parameters, stored, PictureOrder::Stamps::kDecodeOrder);
    std::optional<int64_t> previousStamp;

    struct Shown {
        int64_t place;
        bool isGood;
    };
    std::vector<Shown> shown;
    FrameClock clock(inTrack);
    clock.Restart(startsTrack ? std::nullopt : std::optional(inPackets.front()->dts));
    bool hasFailed = false;
    // Frames are laid to the packets after which they come out, so that threads across frames would misplace them.
    const bool sharesSlices = inDecoding == Decoder::Threading::kWithinFrames;
    DecodeAll(
        inTrack, sharesSlices ? Decoder::Threading::kWithinFrames : Decoder::Threading::kNone, inPackets,
        [&](size_t inPacket, const AVFrame* inFrame, bool inHasFailed) {
            // A picture that failed without coming out leaves its place to the next one. One that the end cut off
            // may still decode without fault, from the little that is left of it.
            const bool isCutOff = inPacket < inPackets.size() && (inPackets[inPacket]->flags & AV_PKT_FLAG_CORRUPT);
            hasFailed |= (inHasFailed || isCutOff) && inPacket >= inJudgedFrom;
            if (!inFrame)
                return;
            const bool isHeldBack = inPacket == inPackets.size() && inTrack.ReordersFrames();
            const bool hasAllBefore =
                !isHeldBack || (previousStamp && order.CountMissingBetween(*previousStamp, inFrame->pts) == int64_t{0});
            previousStamp = inFrame->pts;
            if (const std::optional<int64_t> place = clock.TimestampOf(*inFrame))
                shown.push_back({*place, !hasFailed && hasAllBefore && IsClean(*inFrame)});
        },
        [&clock](const AVPacket& inPacket) { clock.NotePacket(inPacket); },
        LeadsUpByReferences(inTrack) ? inJudgedFrom : 0);

    if (shown.empty())
        return hasFailed ? std::optional(inTrack.TimeOf(inPackets[inJudgedFrom]->dts)) : std::nullopt;
    const auto firstBad = std::ranges::find(shown, false, &Shown::isGood);
    if (firstBad != shown.begin())
        return inTrack.TimeOf(std::prev(firstBad)->place) + inTrack.frameDuration;
    return firstBad != shown.end() ? std::optional(inTrack.TimeOf(firstBad->place)) : std::nullopt;
}

// A frame cut off may fail, or give nothing. A decoder that holds frames back gives the last at the end, and so does
// one whose frames overlap: the last packet's sound then ends a frame later than its stamp and duration say. A frame
// without a stamp follows the one before.
std::optional<CleanSound> FindLastCleanSound(const AudioTrack& inTrack, std::span<AVPacket* const> inPackets)
{
    std::vector<std::optional<Ticks>> soundEnd(inPackets.size());
    std::vector<bool> hasFailed(inPackets.size());
    std::optional<Ticks> previousEnd;
    DecodeAll(inTrack, Decoder::Threading::kNone, inPackets,
              [&](size_t inPacket, const AVFrame* inFrame, bool inHasFailed) {
                  const size_t packet = std::min(inPacket, inPackets.size() - 1);
                  if (!inFrame && inHasFailed)
                      hasFailed[packet] = true;
                  if (!inFrame || inFrame->nb_samples <= 0 || inFrame->sample_rate <= 0)
                      return;
                  const std::optional<Ticks> start =
                      inFrame->pts != AV_NOPTS_VALUE ? std::optional(inTrack.TimeOf(inFrame->pts)) : previousEnd;
                  if (!start)
                      return;
                  previousEnd = *start + tovikmediatypes::Rescale(inFrame->nb_samples, tovikmediatypes::kTicksPerSecond,
                                                                  inFrame->sample_rate);
                  if (IsClean(*inFrame))
                      soundEnd[packet] = previousEnd;
              });
    for (size_t packet = inPackets.size(); packet-- > 0;) {
        if (soundEnd[packet] && !hasFailed[packet])
            return CleanSound{packet, *soundEnd[packet]};
    }
    return std::nullopt;
}

} // namespace vantrel
