#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

struct AVCodecParameters;

// Whether a picture of MPEG video starts a group, from its own first bytes, as the demuxer's parser flags it.
namespace vantrel::places {

enum class Pictures { kAllKeys, kMPEG2, kH264 };

// The first bytes of a picture, which tell its kind: most often a few; else as far as its headers may reach before its
// first slice.
constexpr std::array<int64_t, 3> kPictureProbes = {32, 512, 4096};

// None where the bytes do not reach far enough to say.
std::optional<bool> IsKeyPicture(Pictures inKind, std::span<const uint8_t> inBytes);

// How a stream's pictures tell their kind; none where their bytes do not tell it here. inIsIntraContainer: the
// container holds only pictures coded on their own.
std::optional<Pictures> ChoosePictures(const AVCodecParameters& inCodec, bool inIsIntraContainer);

// Probes a picture of inLength bytes through inPeek(count), which gives its first count bytes, each probe only where
// the one before does not tell. One whose first bytes do not tell is not taken for the start of a group.
template <typename Peek>
bool ReadsAsKeyPicture(Pictures inKind, int64_t inLength, Peek&& inPeek)
{
    if (inKind == Pictures::kAllKeys)
        return true;
    std::optional<bool> isKey;
    for (const int64_t probe : kPictureProbes) {
        isKey = IsKeyPicture(inKind, inPeek(std::min(probe, inLength)));
        if (isKey || probe >= inLength)
            break;
    }
    return isKey.value_or(false);
}

} // namespace vantrel::places
