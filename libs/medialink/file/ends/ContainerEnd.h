#pragma once

#include "libs/medialink/ffmpeg/Container.h"

#include <memory>
#include <optional>

namespace vantrel {

// What one kind of container's own structure says of the end of a file, read from its bytes rather than from what
// the demuxer makes of them. Each kind that says more than nothing has a file of its own beside this one. A kind that
// knows nothing answers as a file that may have been cut anywhere, with no sign of it.
class ContainerEnd {
public:
    virtual ~ContainerEnd() = default;

    // Whether the file holds all that its writer wrote, as the writer says once it has finished. A file that was cut
    // short never does; one that does may still be damaged in the middle.
    virtual bool ProvesWriterFinished() const { return false; }

    // Whether every packet that a cut went through is known: dropped or marked by the demuxer, or found by
    // StatesCutOff. Then a packet that is not known as cut is whole.
    virtual bool KnowsCutPackets() const { return false; }

    // Whether the container states where the packet ends, and that lies beyond the end of the file. Cheap for a
    // packet that does not reach the end of the file, which is all but the last few.
    virtual bool StatesCutOff([[maybe_unused]] const AVPacket& inPacket) const { return false; }

    // Whether the demuxer's mark of a damaged packet, where the packet has one, says that a cut went through it. Where
    // the demuxer reads much at once and a parser makes pictures of that, each takes the mark of a read that the cut
    // left short, though only the last can have been cut; that one, which the parser gives at the end, has no mark,
    // and is judged as in a container that gives no sizes.
    virtual bool MarksCutPacket([[maybe_unused]] const AVPacket& inPacket) const { return true; }

    // False where the file does not end on a boundary of the container's own units, as a cut file may not.
    virtual bool EndsCleanly() const { return true; }

    // Whether the last picture of the video stream is all in the file, as the container's units show from inFrom to
    // the end, without decoding. inFrom: AVPacket::pos of a keyframe.
    virtual bool ProvesLastPictureWhole([[maybe_unused]] const AVStream& inStream,
                                        [[maybe_unused]] int64_t inFrom) const
    {
        return false;
    }
};

// The kind that the container's demuxer reads. The file must outlive it.
std::unique_ptr<const ContainerEnd> ReadContainerEnd(const Container& inContainer, const LocalFile& inFile);

// Where a fragmented MP4 or MOV file ends inside a box that holds no sample, as a fragment's head, or inside the head
// of any box: the end of the whole boxes before it, from which the demuxer can open the file. None for any other file.
// The demuxer reads the heads of all fragments as it opens such a file, and may open none whose last one was cut.
std::optional<int64_t> FindEndOfWholeBoxes(const LocalFile& inFile);

// Where an AVI file's index after its chunks (idx1) states a size that runs past the end of the file, as where a
// recording stopped while its writer wrote the index: where that index starts, after the last of the chunks, which are
// all there. None for any other file. The demuxer would take the entries that the cut left for all the file holds, and
// may read by them alone.
std::optional<int64_t> FindStartOfCutIndex(const LocalFile& inFile);

// Where an MXF file's header states where its footer starts, and the file ends inside the footer's pack, the
// header metadata and index that follow it, or the random index pack after them: where the whole of them ends, the
// footer's start, after all of the essence, or the random index pack's. None for any other file. The demuxer reads
// the footer as it opens such a file, and refuses it where the cut took part of its metadata, or ends it early where
// the cut took part of its index; and a random index pack that was cut leaves it unproven that the writer finished.
std::optional<int64_t> FindEndOfCutFooter(const LocalFile& inFile);

// Opens the file as if it ended where FindStartOfCutIndex finds an index that the cut took, so that it is read as one
// without an index, or where FindEndOfCutFooter finds the end of what is whole of a footer; or, where the demuxer
// refuses it and FindEndOfWholeBoxes finds an end, as if it ended there. Every reader of the file sees it end there
// from then on. Raises LinkError.
Container OpenWholeBoxes(LocalFile& ioFile);

} // namespace vantrel
