#pragma once

#include "libs/medialink/ffmpeg/Handles.h"
#include "libs/mediatypes/Time.h"

#include <optional>
#include <span>
#include <vector>

namespace vantrel {

// The count that some codecs give their pictures in the order in which they are shown: the picture order count of
// H.264 and HEVC, the temporal reference of MPEG-1 and MPEG-2. It numbers the pictures that are missing between two
// that are there, whatever their timestamps say, so that a pause or a lower rate is not taken for pictures that were
// cut off. It starts again at a keyframe that begins a new count, and for MPEG at each group of pictures.
class PictureOrder {
public:
    // What the packets' timestamps say of the order in which their pictures are shown.
    enum class Stamps {
        kShowOrder,
        // Only the order of decoding, as in a container that stamps no picture ahead of its turn. The count alone
        // shows which is shown first, and below, a timestamp only names its packet's picture.
        kDecodeOrder,
    };

    // Reads the packets, in the file's order, from the first keyframe among them; packets with no timestamp are passed
    // over.
    PictureOrder(const AVCodecParameters& inParameters, std::span<const AVPacket* const> inPackets,
                 Stamps inStamps = Stamps::kShowOrder);

    // How many pictures the count puts between two that are shown one after the other among those read, by their
    // timestamps. Nothing where it cannot tell: a codec without a count, a picture that was not read, or counts that
    // disagree with the timestamps.
    std::optional<int64_t> CountMissingBetween(int64_t inEarlier, int64_t inLater) const;
    // Whether a packet stored after the picture is shown after it. The pictures that are shown before it, and are
    // missing, would have been stored between the two, so they were not cut off.
    bool IsFollowedByLater(int64_t inStamp) const;
    // Whether pictures are missing before this one, which would have been stored after every packet that was read.
    // Where too few pictures of a count were read to learn its step, as after a jump to the last keyframe of a file
    // that was cut, the gap inGap before the picture stands in: one of about two pictures of inFrame or more, and no
    // longer than a codec stores pictures ahead. A codec without a count has none missing.
    bool IsCutOffBefore(int64_t inEarlier, int64_t inStamp, tovikmediatypes::Ticks inGap,
                        tovikmediatypes::Ticks inFrame) const;

private:
    struct Picture {
        int64_t stamp;
        std::optional<int64_t> count;
        int restarts; // of the count before this picture, in the file's order
    };

    const Picture* Find(int64_t inStamp) const;
    // The count of the first picture shown after the count restarts.
    std::optional<int64_t> GetFirstCount(int inRestarts) const;

    std::vector<Picture> mPictures; // in the file's order
    bool mHasCount = false;
    std::optional<int64_t> mStep; // between two pictures shown one after the other
    bool mCountsFromZero = false; // after each restart, as MPEG does
};

} // namespace vantrel
