#pragma once

#include "libs/medialink/ffmpeg/LocalFile.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace vantrel {

// Whether the last picture of one video stream of a transport stream is all in the file, as its packets show from
// inFrom to the end, without decoding. inFrom: the offset of the transport packet that starts the PES packet of a
// picture, where the scan starts (AVPacket::pos); inPID: the stream's PID (AVStream::id). False for a codec whose
// pictures cannot be told apart so, for a range of more than 64 MiB, and wherever the proof does not hold.
bool ProvesLastAccessUnitWhole(const LocalFile& inFile, int inPID, AVCodecID inCodec, int64_t inFrom);

} // namespace vantrel
