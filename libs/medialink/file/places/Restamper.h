#pragma once

#include "libs/medialink/ffmpeg/Handles.h"

#include <functional>
#include <map>
#include <optional>

namespace vantrel {

// The timestamp that a read from the file's start gives a packet, where its place in the file tells; nothing where it
// does not.
using StampSource = std::function<std::optional<int64_t>(const AVPacket& inPacket)>;

// Puts right the stamps of the packets that a demuxer reads after a jump, which it may have guessed from the time that
// it was asked for. The first packet of each stream that the source places tells by how much that stream's stamps are
// off, and every later packet of the stream is moved by as much.
class Restamper {
public:
    explicit Restamper(StampSource inSource) : mSource(std::move(inSource)) {}

    // False for a packet without a stamp, or of a stream that no packet has placed yet: the reader passes it over.
    bool Restamp(AVPacket& ioPacket);

private:
    StampSource mSource;
    std::map<int, int64_t> mShifts; // of each stream's stamps
};

} // namespace vantrel
