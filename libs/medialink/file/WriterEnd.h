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

} // namespace vantrel
