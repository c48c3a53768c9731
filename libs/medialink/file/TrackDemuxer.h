#pragma once

#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/file/MediaFile.h"

namespace vantrel {

// Reads the packets of one track, from a position of its own. Raises LinkError.
class TrackDemuxer {
public:
    TrackDemuxer(const MediaFile& inMedia, const Track& inTrack);

    // Null at the end.
    ffmpeg::Packet Read();

    // Moves to about a timestamp of the track. The caller checks where it came down.
    bool Seek(int64_t inTimestamp);
    // Moves to the very first packet, which no seek is sure to reach.
    void Rewind();

private:
    const MediaFile& mMedia;
    const Track& mTrack;
    std::optional<Container> mContainer;
    bool mIsAtStart = false;
    int mUnsoundStamps = 0;
};

} // namespace vantrel
