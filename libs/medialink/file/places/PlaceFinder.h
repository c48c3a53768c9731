#pragma once

#include "libs/medialink/ffmpeg/Container.h"

#include <memory>
#include <span>
#include <vector>

namespace vantrel {

// Where one packet of a stream starts in the file, and the stamp that a read from the file's start gives it.
struct Place {
    int stream = 0;       // AVStream::index
    int64_t position = 0; // AVPacket::pos of the packet that starts there
    // In the stream's time base, as a read from the start stamps the packet: of the stamps that the demuxer gives it
    // after a jump, the dts where there is one, else the pts. The packets after a jump are moved by as much as the
    // first of them is off from it. Of a stream whose packets the demuxer stamps none of, their count in decode order
    // from the stream's first, by which the reader numbers the packets after a jump.
    int64_t timestamp = 0;
    bool isKeyframe = false; // AV_PKT_FLAG_KEY, as the demuxer sets it
};

// Learns where the packets of a file without an index lie, from the container's own structure: first what the file
// still states (an index written along the way, a constant size of unit, the offsets in its partitions), then the heads
// of its units, never their payload. There is one for each file, which the keeper of its places asks under its lock,
// one call at a time, so that what it learns serves every reader of the file.
class PlaceFinder {
public:
    virtual ~PlaceFinder() = default;

    // Appends the places that it learns next, in the file's order, each after all found before: a bounded stretch of
    // the file for each call, so that a seek learns only as far as it needs. False once there is nothing more to learn.
    virtual bool FindMore(std::vector<Place>& ioPlaces) = 0;

    // Puts a demuxer of the same file at a place that this finder gave, so that the next packet of that stream that it
    // reads is the one there. inKnown: the places that the keeper kept so far, in the file's order, for a demuxer that
    // seeks by an index of its own: the keyframes of the streams that are read, and of the sound a place every so
    // often. False where it cannot, and then the reader goes back to the file's start.
    virtual bool MoveTo(Container& ioContainer, const Place& inPlace, std::span<const Place> inKnown) const = 0;
};

// A packet as the demuxer gives it.
struct ReadPacket {
    int stream = 0; // AVStream::index
    int64_t position = -1;
    int64_t size = 0;
    int64_t pts = AV_NOPTS_VALUE;
    int64_t dts = AV_NOPTS_VALUE;
};

// The first packets that a reader of the file gives from its start, which a finder takes each stream's stamps from,
// so that it need not read the file's start again: of each stream of pictures or sound, the first two, among as many
// packets of theirs as a finder looks at.
class OpeningPackets {
public:
    explicit OpeningPackets(const Container& inContainer);

    // Of the packets read from the start, in their order, until there are enough.
    void Note(const AVPacket& inPacket);
    bool IsEnough() const;
    std::span<const ReadPacket> Get() const { return mKept; }

private:
    std::vector<int> mStreams; // of pictures or sound
    std::vector<int> mCounts;  // of each's packets
    std::vector<ReadPacket> mKept;
    int mNoted = 0;
    bool mIsNeeded = false;
};

// The finder for the kind of container that the demuxer reads, or null where the file's own index serves every seek.
// inOpening: what the demuxer read first, from the file's start.
std::unique_ptr<PlaceFinder> MakePlaceFinder(const Container& inContainer, const LocalFile& inFile,
                                             const OpeningPackets& inOpening);

// Whether the packets after the demuxer's own jumps carry the timestamps of their place in the file. Where it finds no
// index, as in a file that was cut before it, it may guess where a time lies and stamp what it finds there with that
// time; then a reader seeks by the file's places, where a finder learns them, or else reads from the start.
bool KeepsStampsAcrossJumps(const Container& inContainer, const LocalFile& inFile);

} // namespace vantrel
