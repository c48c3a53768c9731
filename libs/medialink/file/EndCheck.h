#pragma once

#include "libs/medialink/file/MediaFile.h"

#include <span>

namespace vantrel {

// Where a container cannot prove that the last packets of a stream are whole, its decoder judges them: a picture or a
// frame of sound that was cut off fails, or comes out concealed, and pictures that were stored ahead of their turn show
// where those before them are missing. The packets run in the file's order up to its end.

// Where the pictures that can each be shown in their own slot, with every slot before them, end. The packets run from
// a keyframe, and those from inJudgedFrom on are judged; inLatestStamps are the latest timestamps of whole packets, in
// rising order. inTrustsLastGuess: whether the last picture to be shown may keep a timestamp that the container worked
// out for it, where it has no position of its own. Nothing where every picture is there.
std::optional<tovikmediatypes::Ticks> FindStampedPictureEnd(const VideoTrack& inTrack,
                                                            std::span<AVPacket* const> inPackets, size_t inJudgedFrom,
                                                            std::span<const int64_t> inLatestStamps, int inReorderDepth,
                                                            bool inTrustsLastGuess);

// The same for pictures that take their packets' timestamps in turn, which they find only from the second keyframe
// that is decoded. The packets run from the keyframe before it, and those from inJudgedFrom, the second, are judged.
std::optional<tovikmediatypes::Ticks> FindPictureEndInTurn(const VideoTrack& inTrack,
                                                           std::span<AVPacket* const> inPackets, size_t inJudgedFrom);

// The last of the packets that decodes cleanly.
std::optional<size_t> FindLastCleanSound(const AudioTrack& inTrack, std::span<AVPacket* const> inPackets);

} // namespace vantrel
