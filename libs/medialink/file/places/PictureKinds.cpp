#include "libs/medialink/file/places/PictureKinds.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <vector>

namespace vantrel::places {
namespace {

// The start code that begins a unit of MPEG video, from inFrom on.
size_t FindStartCode(std::span<const uint8_t> inBytes, size_t inFrom)
{
    for (size_t at = inFrom; at + 3 <= inBytes.size(); ++at) {
        if (inBytes[at] == 0 && inBytes[at + 1] == 0 && inBytes[at + 2] == 1)
            return at;
    }
    return inBytes.size();
}

// Whether the messages of an H.264 unit of supplemental information name a point of recovery, where decoding may start
// as at a refresh. inUnit: from after its header to the next unit.
bool NamesRecoveryPoint(std::span<const uint8_t> inUnit)
{
    constexpr int kRecoveryPoint = 6;
    // Without the bytes that keep a start code from occurring in it.
    std::vector<uint8_t> payload;
    for (size_t at = 0; at < inUnit.size(); ++at) {
        if (at >= 2 && inUnit[at] == 3 && inUnit[at - 1] == 0 && inUnit[at - 2] == 0)
            continue;
        payload.push_back(inUnit[at]);
    }
    // Each message states its type and its size in bytes of 255 and a last one below; the trailing bits end them.
    const auto readNumber = [&](size_t& ioAt) {
        int64_t number = 0;
        while (ioAt < payload.size() && payload[ioAt] == 0xff)
            number += payload[ioAt++];
        return ioAt < payload.size() ? number + payload[ioAt++] : -1;
    };
    for (size_t at = 0; at < payload.size() && payload[at] != 0x80;) {
        const int64_t type = readNumber(at);
        const int64_t size = readNumber(at);
        if (type < 0 || size < 0 || size > std::ssize(payload) - static_cast<int64_t>(at))
            return false;
        if (type == kRecoveryPoint)
            return true;
        at += static_cast<size_t>(size);
    }
    return false;
}

} // namespace

// Whether the picture whose first bytes these are starts a group, as the demuxer's parser flags it; none where they do
// not reach far enough to say.
std::optional<bool> IsKeyPicture(Pictures inKind, std::span<const uint8_t> inBytes)
{
    if (inKind == Pictures::kAllKeys)
        return true;
    constexpr int kRefresh = 5;
    constexpr int kSupplement = 6;
    bool isRecoveryPoint = false;
    for (size_t at = FindStartCode(inBytes, 0); at + 6 <= inBytes.size(); at = FindStartCode(inBytes, at + 3)) {
        const uint8_t code = inBytes[at + 3];
        if (inKind == Pictures::kMPEG2) {
            // The picture header's coding type follows its temporal reference of ten bits; slices come after it.
            if (code == 0x00)
                return (inBytes[at + 5] >> 3 & 7) == 1;
            if (code >= 0x01 && code <= 0xaf)
                return false;
            continue;
        }
        // A slice of an instantaneous refresh starts a group, and so does any other after a point of recovery.
        const int type = code & 0x1f;
        if (type == kRefresh)
            return true;
        if (type >= 1 && type <= 4)
            return isRecoveryPoint;
        if (type == kSupplement) {
            const size_t end = FindStartCode(inBytes, at + 4);
            if (end == inBytes.size())
                return std::nullopt;
            isRecoveryPoint |= NamesRecoveryPoint(inBytes.subspan(at + 4, end - at - 4));
        }
    }
    return std::nullopt;
}

std::optional<Pictures> ChoosePictures(const AVCodecParameters& inCodec, bool inIsIntraContainer)
{
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(inCodec.codec_id);
    if (inIsIntraContainer || (descriptor && descriptor->props & AV_CODEC_PROP_INTRA_ONLY))
        return Pictures::kAllKeys;
    if (inCodec.codec_id == AV_CODEC_ID_MPEG2VIDEO || inCodec.codec_id == AV_CODEC_ID_MPEG1VIDEO)
        return Pictures::kMPEG2;
    if (inCodec.codec_id == AV_CODEC_ID_H264)
        return Pictures::kH264;
    return std::nullopt;
}

} // namespace vantrel::places
