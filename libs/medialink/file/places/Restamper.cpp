/*
 * Shifts or numbers packets after a jump, by what the source says of each stream's first placed
 * packet. Neither map is ever cleared, so a further jump needs a new Restamper.
 */
#include "libs/medialink/file/places/Restamper.h"

namespace vantrel {

bool Restamper::Restamp(AVPacket& ioPacket)
{
    if (mNumbered.contains(ioPacket.stream_index))
        return Number(ioPacket);
    const int64_t stamp = ioPacket.dts != AV_NOPTS_VALUE ? ioPacket.dts : ioPacket.pts;
    if (stamp == AV_NOPTS_VALUE)
        return false;
    auto shift = mShifts.find(ioPacket.stream_index);
    if (shift == mShifts.end()) {
        const std::optional<int64_t> placed = mSource(ioPacket);
        // Nothing is stored, so the stream's next packet asks the source again.
        if (!placed)
            return false;
        // A stamp of 1000 placed at 400 gives -600; a later 1040 becomes 440.
        shift = mShifts.emplace(ioPacket.stream_index, av_sat_sub64(*placed, stamp)).first;
    }
    for (int64_t* moved : {&ioPacket.dts, &ioPacket.pts}) {
        if (*moved != AV_NOPTS_VALUE)
            *moved = av_sat_add64(*moved, shift->second);
    }
    return true;
}

bool Restamper::Number(AVPacket& ioPacket)
{
    auto next = mNext.find(ioPacket.stream_index);
    if (next == mNext.end()) {
        const std::optional<int64_t> placed = mSource(ioPacket);
        if (!placed)
            return false;
        next = mNext.emplace(ioPacket.stream_index, *placed).first;
    }
    // Placed at 120, this packet gets 120 and the next 121.
    ioPacket.dts = next->second++;
    ioPacket.pts = AV_NOPTS_VALUE;
    return true;
}

} // namespace vantrel
