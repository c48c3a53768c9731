#pragma once

#include "libs/medialink/ffmpeg/Decoder.h"
#include "libs/medialink/file/MediaFile.h"
#include "libs/medialink/file/PictureOrder.h"

#include <span>

namespace vantrel {

// Where a container cannot prove that the last packets of a stream are whole, its decoder judges them: a picture or a
// frame of sound that was cut off fails, or comes out concealed, and pictures that were stored ahead of their turn show
// where those before them are missing. The packets run in the file's order up to its end.

// Where the pictures that can each be shown in their own slot, with every slot before them, end. The packets run from
// a keyframe, and those from inJudgedFrom on are judged; inLatestStamps are the latest timestamps of whole packets, in
// rising order, and inOrder counts the latest pictures. Where inTrustsGuesses is false, the last picture to be shown
// does not keep a timestamp that the container worked out for it, as it does for a picture that has no position of its
// own: it follows those stored before it, which is wrong where the pictures stored after it, to be shown before it, are
// missing. Nothing where every picture is there. Threading::kAcrossFrames is for packets that are all known to be
// whole, and is the quickest; no decoding at all is for packets that are known to decode, and each shows its picture.
std::optional<tovikmediatypes::Ticks>
FindStampedPictureEnd(const VideoTrack& inTrack, std::span<AVPacket* const> inPackets, size_t inJudgedFrom,
                      std::span<const int64_t> inLatestStamps, const PictureOrder& inOrder, int inReorderDepth,
                      bool inTrustsGuesses, std::optional<Decoder::Threading> inDecoding);

// The same for pictures that take their packets' timestamps in turn, which they find from the start of the track, or
// else only from the second keyframe that is decoded. The packets run from a keyframe, and those from inJudgedFrom on
// are judged: from the second keyframe among them, or from the first where that starts the track. Each frame is laid
// to the packet after which it comes out, on one thread, or on threads that share each frame's slices
// (Threading::kWithinFrames) for packets that are all known to be whole.
std::optional<tovikmediatypes::Ticks> FindPictureEndInTurn(const VideoTrack& inTrack,
                                                           std::span<AVPacket* const> inPackets, size_t inJudgedFrom,
                                                           Decoder::Threading inDecoding);

// The last of the packets that decodes cleanly, and where the sound that decoding gives of it ends.
struct CleanSound {
    size_t packet;
    tovikmediatypes::Ticks end;
};
std::optional<CleanSound> FindLastCleanSound(const AudioTrack& inTrack, std::span<AVPacket* const> inPackets);

} // namespace vantrel
