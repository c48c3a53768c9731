#pragma once

#include "libs/medialink/ffmpeg/Handles.h"

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace vantrel {

// The timestamp that a read from the file's start gives a packet, where its place in the file tells; nothing where it
// does not.
using StampSource = std::function<std::optional<int64_t>(const AVPacket& inPacket)>;

// Puts right the stamps of the packets that a demuxer reads after a jump, which it may have guessed from the time that
// it was asked for. The first packet of each stream that the source places tells by how much that stream's stamps are
// off, and every later packet of the stream is moved by as much.
//
// The packets of a stream that the demuxer stamps not at all are numbered from the start, in decode order, and their
// places carry that number: the first packet that is placed takes its place's number as its dts, and each later one of
// the stream one more, which is where a read from the start would number it.
class Restamper {
public:
    explicit Restamper(StampSource inSource, std::set<int> inNumbered = {})
        : mSource(std::move(inSource)), mNumbered(std::move(inNumbered))
    {}

    // False for a packet without a stamp, or of a stream that no packet has placed yet: the reader passes it over.
    bool Restamp(AVPacket& ioPacket);

private:
    bool Number(AVPacket& ioPacket);

    StampSource mSource;
    const std::set<int> mNumbered;
    std::map<int, int64_t> mShifts; // of each stream's stamps
    std::map<int, int64_t> mNext;   // of each numbered stream, the number of its next packet
};

} // namespace vantrel
