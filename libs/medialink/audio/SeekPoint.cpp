/*
 * Ties a sample to its packet and later recognises that packet by position, size and Adler-32
 * checksum; the timestamp is stored but not compared.
 */
#include "libs/medialink/audio/SeekPoint.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/adler32.h>
}

namespace vantrel {
namespace {

uint32_t GetChecksum(const AVPacket& inPacket)
{
    return av_adler32_update(1, inPacket.data, inPacket.size);
}

} // namespace

SeekPoint SeekPoint::At(const AVPacket& inPacket, int64_t inSample)
{
    return {inSample, inPacket.pts, inPacket.pos, static_cast<uint32_t>(inPacket.size), GetChecksum(inPacket)};
}

bool SeekPoint::Matches(const AVPacket& inPacket) const
{
    // The checksum comes last, so a packet's bytes are read only when position and size agree.
    return inPacket.pos == filePosition && static_cast<uint32_t>(inPacket.size) == size &&
           GetChecksum(inPacket) == checksum;
}

} // namespace vantrel
