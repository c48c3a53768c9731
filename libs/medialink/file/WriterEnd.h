#pragma once

#include "libs/medialink/ffmpeg/Container.h"

namespace vantrel {

// Whether the file holds all that its writer wrote, as the writer says once it has finished: a Matroska or WebM
// segment of a known size that ends the file, an Ogg file whose every stream has ended on a page that the file holds
// whole, a program stream that ends with its end code, or an FLV file of the size that its metadata gives. A file
// that was cut short never does; one that does may still be damaged in the middle. Reads a few bytes at each end.
bool ProvesWriterFinished(const Container& inContainer, const LocalFile& inFile);

// Whether a program stream ends with the code that closes it, which its writer adds last.
bool EndsWithProgramEndCode(const LocalFile& inFile);

// Whether the last picture of one video stream of a transport stream is all in the file, as its packets show from
// inFrom to the end, without decoding. inFrom: the offset of the transport packet that starts the PES packet of a
// picture, where the scan starts (AVPacket::pos); inPID: the stream's PID (AVStream::id). False for a codec whose
// pictures cannot be told apart so, for a range of more than 64 MiB, and wherever the proof does not hold.
bool ProvesLastAccessUnitWhole(const LocalFile& inFile, int inPID, AVCodecID inCodec, int64_t inFrom);

} // namespace vantrel
