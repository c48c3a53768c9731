#include "libs/medialink/file/PictureOrder.h"

#include <algorithm>
#include <climits>
#include <map>

namespace vantrel {
namespace {

// The most B-frames in a row that the common codecs allow.
constexpr int kMaxPicturesStoredLater = 16;

int64_t StampOf(const AVPacket& inPacket)
{
    return inPacket.pts != AV_NOPTS_VALUE ? inPacket.pts : inPacket.dts;
}

bool IsMPEG(AVCodecID inCodec)
{
    return inCodec == AV_CODEC_ID_MPEG1VIDEO || inCodec == AV_CODEC_ID_MPEG2VIDEO;
}

// What an MPEG picture's header says: its temporal reference, which counts from 0 in each group of pictures, and
// whether a group's header comes before it.
struct MPEGHeader {
    std::optional<int64_t> count;
    bool startsGroup = false;
};

MPEGHeader ReadMPEGHeader(const AVPacket& inPacket)
{
    MPEGHeader header;
    const uint8_t* data = inPacket.data;
    for (int at = 0; at + 6 <= inPacket.size; ++at) {
        if (data[at] != 0 || data[at + 1] != 0 || data[at + 2] != 1)
            continue;
        if (data[at + 3] == 0xb8) {
            header.startsGroup = true;
        } else if (data[at + 3] == 0) {
            // Ten bits after the picture's start code.
            header.count = data[at + 4] << 2 | data[at + 5] >> 6;
            return header;
        }
    }
    return header;
}

} // namespace

PictureOrder::PictureOrder(const AVCodecParameters& inParameters, std::span<const AVPacket* const> inPackets,
                           Stamps inStamps)
    : mHasCount(IsMPEG(inParameters.codec_id) || inParameters.codec_id == AV_CODEC_ID_H264 ||
                inParameters.codec_id == AV_CODEC_ID_HEVC),
      mCountsFromZero(IsMPEG(inParameters.codec_id))
{
    ffmpeg::ParserContext parser;
    ffmpeg::CodecContext context;
    if (mHasCount && !mCountsFromZero) {
        parser.reset(av_parser_init(inParameters.codec_id));
        context.reset(ffmpeg::Allocated(avcodec_alloc_context3(nullptr)));
        if (!parser || avcodec_parameters_to_context(context.get(), &inParameters) < 0)
            parser.reset();
        else
            parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    }

    int restarts = 0;
    std::optional<int64_t> highest; // since the last restart
    // Before a keyframe, a count may be read wrong by a whole turn of the bits that store it.
    bool hasKey = false;
    for (const AVPacket* packet : inPackets) {
        if (StampOf(*packet) == AV_NOPTS_VALUE)
            continue;
        std::optional<int64_t> count;
        bool restartsCount = false;
        hasKey |= (packet->flags & AV_PKT_FLAG_KEY) != 0;
        if (hasKey && mCountsFromZero) {
            const MPEGHeader header = ReadMPEGHeader(*packet);
            count = header.count;
            restartsCount = header.startsGroup;
        } else if (hasKey && parser) {
            // The parser leaves the count as it was where it finds no picture's header.
            parser->output_picture_number = INT_MIN;
            uint8_t* output = nullptr;
            int outputSize = 0;
            av_parser_parse2(parser.get(), context.get(), &output, &outputSize, packet->data, packet->size, packet->pts,
                             packet->dts, packet->pos);
            if (parser->output_picture_number != INT_MIN)
                count = parser->output_picture_number;
            // Pictures stored after a keyframe that only starts a refresh may be shown before it, and keep counting
            // on from those before; a keyframe that starts a new count starts it lower.
            const bool isKey = (packet->flags & AV_PKT_FLAG_KEY) || parser->key_frame == 1;
            restartsCount = isKey && count && (highest ? *count <= *highest : *count == 0);
        }
        if (restartsCount) {
            ++restarts;
            highest.reset();
        }
        if (count)
            highest = std::max(highest.value_or(*count), *count);
        mPictures.push_back({StampOf(*packet), count, restarts});
    }

    // Pictures that were cut off widen the steps between those there. Those shown before a picture that is stored
    // after them, though, were all stored before it. Their stamps show it, or else their counts.
    std::map<int, std::vector<int64_t>> countsOf;
    std::optional<int64_t> latestAfter;
    std::optional<int64_t> highestCountAfter; // of the same restart
    for (auto picture = mPictures.rbegin(); picture != mPictures.rend(); ++picture) {
        if (picture != mPictures.rbegin() && std::prev(picture)->restarts != picture->restarts)
            highestCountAfter.reset();
        const bool isShownBeforeLater = inStamps == Stamps::kShowOrder ? latestAfter && picture->stamp < *latestAfter
                                                                       : picture->count && highestCountAfter &&
                                                                             *picture->count < *highestCountAfter;
        if (picture->count && isShownBeforeLater)
            countsOf[picture->restarts].push_back(*picture->count);
        latestAfter = std::max(latestAfter.value_or(picture->stamp), picture->stamp);
        if (picture->count)
            highestCountAfter = std::max(highestCountAfter.value_or(*picture->count), *picture->count);
    }
    for (auto& [restart, counts] : countsOf) {
        std::ranges::sort(counts);
        for (size_t i = 1; i < counts.size(); ++i) {
            const int64_t step = counts[i] - counts[i - 1];
            if (step > 0)
                mStep = std::min(mStep.value_or(step), step);
        }
    }
}

const PictureOrder::Picture* PictureOrder::Find(int64_t inStamp) const
{
    const auto found = std::ranges::find(mPictures.rbegin(), mPictures.rend(), inStamp, &Picture::stamp);
    return found != mPictures.rend() ? &*found : nullptr;
}

std::optional<int64_t> PictureOrder::GetFirstCount(int inRestarts) const
{
    // What was read before the first restart may have started anywhere.
    if (inRestarts == 0)
        return std::nullopt;
    if (mCountsFromZero)
        return 0;
    // H.264 shows nothing before the picture that restarts its count; where HEVC may, those pictures count lower.
    const auto first = std::ranges::find(mPictures, inRestarts, &Picture::restarts);
    return first != mPictures.end() ? first->count : std::nullopt;
}

std::optional<int64_t> PictureOrder::CountMissingBetween(int64_t inEarlier, int64_t inLater) const
{
    const Picture* later = Find(inLater);
    if (!later || !later->count)
        return std::nullopt;
    const Picture* earlier = Find(inEarlier);
    if (earlier && earlier->restarts == later->restarts) {
        if (!mStep || !earlier->count || *earlier->count >= *later->count)
            return std::nullopt;
        return (*later->count - *earlier->count) / *mStep - 1;
    }

    // The earlier picture counts apart, so the later is the first of its count that is there. An MPEG group's first
    // picture to be shown counts 0, so none of its group is missing before it, whatever the step: a stream whose groups
    // each hold one picture teaches none.
    const bool hasCountedBefore = std::ranges::any_of(mPictures, [&](const Picture& inPicture) {
        return inPicture.restarts == later->restarts && inPicture.count && *inPicture.count < *later->count;
    });
    const std::optional<int64_t> first = GetFirstCount(later->restarts);
    if (hasCountedBefore || !first || *first > *later->count)
        return std::nullopt;
    if (mCountsFromZero && *later->count == *first)
        return 0;
    return mStep ? std::optional((*later->count - *first) / *mStep) : std::nullopt;
}

bool PictureOrder::IsFollowedByLater(int64_t inStamp) const
{
    const auto found = std::ranges::find(mPictures.rbegin(), mPictures.rend(), inStamp, &Picture::stamp);
    return std::any_of(mPictures.rbegin(), found,
                       [inStamp](const Picture& inPicture) { return inPicture.stamp > inStamp; });
}

bool PictureOrder::IsCutOffBefore(int64_t inEarlier, int64_t inStamp, tovikmediatypes::Ticks inGap,
                                  tovikmediatypes::Ticks inFrame) const
{
    if (!mHasCount || IsFollowedByLater(inStamp))
        return false;
    if (mStep) {
        const std::optional<int64_t> missing = CountMissingBetween(inEarlier, inStamp);
        return missing && *missing > 0;
    }
    return inGap > inFrame * 7 / 4 && inGap <= inFrame * (kMaxPicturesStoredLater + 1) + inFrame / 2;
}

} // namespace vantrel
