#pragma once

#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/file/MediaFile.h"
#include "libs/medialink/file/places/Restamper.h"

namespace vantrel {

// Reads the packets of one track, from a position of its own. Raises LinkError.
class TrackDemuxer {
public:
    TrackDemuxer(const MediaFile& inMedia, const Track& inTrack);

    // Null at the end.
    ffmpeg::Packet Read();

    // Moves to about a timestamp of the track. The caller checks where it came down. Where the file's places are
    // known, to the last of the track's keyframes at or before it, with the stamps that a read from the start gives.
    // Of pictures that the file stamps not at all, the timestamp is their count in decode order, which only places
    // know.
    bool Seek(int64_t inTimestamp);
    // Whether the packets since the last seek came by the file's places. Then each of a track whose pictures are
    // counted has as its dts its count in decode order from the start of the track.
    bool IsCountedByPlaces() const { return mRestamper && mIsCounted; }
    // Moves to the very first packet, which no seek is sure to reach.
    void Rewind();

private:
    bool SeekByPlaces(int64_t inTimestamp);

    const MediaFile& mMedia;
    const Track& mTrack;
    const bool mIsCounted;
    std::optional<Container> mContainer;
    bool mIsAtStart = false;
    int mUnsoundStamps = 0;
    std::optional<Restamper> mRestamper; // since a jump to a place
};

} // namespace vantrel
