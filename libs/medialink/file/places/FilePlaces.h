#pragma once

#include "libs/medialink/file/places/PlaceFinder.h"
#include "libs/medialink/file/places/Restamper.h"

#include <map>
#include <optional>
#include <shared_mutex>

namespace vantrel {

// What is known of where the packets of a file without an index lie, kept once for the file and shared by every reader
// of it, so that what one learns serves the others. It asks the file's finder for more only while a reader's target
// lies past what is known. Of each stream that it keeps, it keeps the keyframes that lie at least a stated distance
// apart, which is all that a seek lands on, and how far the stream is known; the rest of what the finder tells is
// dropped, so that an hour-long file costs a few megabytes. Safe on any thread.
class FilePlaces {
public:
    // inSpacing: for each stream to keep, the least distance in its timestamps between two keyframes that are kept;
    // 0 keeps every keyframe whose timestamp rises.
    FilePlaces(std::unique_ptr<PlaceFinder> inFinder, std::map<int, int64_t> inSpacing);

    // The last kept keyframe of a stream at or before a timestamp, once the stream is known beyond it or all is
    // known. Nothing where the stream is not kept or has no keyframe there. Raises LinkError.
    std::optional<Place> FindKeyframe(int inStream, int64_t inTimestamp);
    // The latest timestamp of a kept stream's packets, which learns all there is. Raises LinkError.
    std::optional<int64_t> FindEnd(int inStream);
    // Of the kept keyframes of a stream that lie before a timestamp, the inCount-th from the last, or the first where
    // there are fewer, among those learnt so far. Nothing where none lies before it.
    std::optional<Place> FindKeyframeBack(int inStream, int64_t inTimestamp, size_t inCount) const;
    // The kept place of a stream that starts at a position in the file, among those learnt so far.
    std::optional<Place> FindAt(int inStream, int64_t inPosition) const;

    // Puts a demuxer of the file at a kept place, through the finder. False where it cannot.
    bool MoveTo(Container& ioContainer, const Place& inPlace) const;
    // Stamps the packets that start at kept places, for a Restamper after MoveTo. For as long as this lives.
    StampSource GetStamps() const;

    bool IsComplete() const;
    size_t CountKept() const;

private:
    struct Stream {
        int64_t spacing = 0;
        std::vector<size_t> kept;      // into mKept, in the file's order, with rising timestamps and positions
        std::optional<int64_t> latest; // of every place that the finder told of it
    };

    bool IsKnownBeyond(int inStream, int64_t inTimestamp) const;
    std::optional<Place> FindKeptKeyframe(int inStream, int64_t inTimestamp) const;
    // Under the exclusive lock; false once all is known.
    bool LearnMore();
    void Keep(const Place& inPlace);

    mutable std::shared_mutex mMutex;
    const std::unique_ptr<PlaceFinder> mFinder;
    std::map<int, Stream> mStreams;
    std::vector<Place> mKept; // of every stream, in the file's order
    std::vector<Place> mFound;
    bool mIsComplete = false;
};

} // namespace vantrel
