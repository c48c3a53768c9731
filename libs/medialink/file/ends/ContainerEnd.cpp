/*
 * Opens a file whose tail may be cut, and picks by container the kind that judges its end. Opening
 * comes first, as it may shorten the file, and packets are then measured against the shortened
 * size. Both rest on reads that give all the bytes asked for or none.
 */
#include "libs/medialink/file/ends/ContainerEnd.h"

#include "libs/core/Trace.h"
#include "libs/medialink/LinkError.h"
#include "libs/medialink/file/ends/Kinds.h"

#include <algorithm>

namespace vantrel {

namespace ends {

Bytes ReadExactly(const LocalFile& inFile, int64_t inOffset, int64_t inCount)
{
    Bytes bytes(static_cast<size_t>(std::max<int64_t>(inCount, 0)));
    // A short read counts as none: 8 bytes asked for at offset 96 of a 100-byte file come back
    // empty, so a caller that finds bytes has them all.
    if (inOffset < 0 || inFile.Read(inOffset, std::as_writable_bytes(std::span(bytes))) != std::ssize(bytes))
        bytes.clear();
    return bytes;
}

} // namespace ends

std::unique_ptr<const ContainerEnd> ReadContainerEnd(const Container& inContainer, const LocalFile& inFile)
{
    if (inContainer.Is("matroska"))
        return ends::MakeMatroskaEnd(inFile);
    if (inContainer.Is("ogg"))
        return ends::MakeOggEnd(inContainer, inFile);
    if (inContainer.Is("flv"))
        return ends::MakeFLVEnd(inFile);
    if (inContainer.Is("mpeg"))
        return ends::MakeProgramStreamEnd(inFile);
    if (inContainer.Is("mpegts"))
        return ends::MakeTransportStreamEnd(inFile);
    if (inContainer.Is("avi"))
        return ends::MakeAVIEnd(inFile);
    if (inContainer.Is("asf"))
        return ends::MakeASFEnd(inContainer, inFile);
    if (inContainer.Is("dv"))
        return ends::MakeDVEnd(inContainer, inFile);
    if (inContainer.Is("mxf"))
        return ends::MakeMXFEnd(inFile, &inContainer);
    // Taken for files without fragments too, where it proves nothing and knows no packet as cut,
    // like the base class.
    if (inContainer.Is("mov"))
        return ends::MakeFragmentEnd(inContainer, inFile);
    return std::make_unique<ContainerEnd>();
}

Container OpenWholeBoxes(LocalFile& ioFile)
{
    const auto openUpTo = [&](int64_t inEnd, const char* inWhere) {
        TOVIK_TRACE("MediaLink", 5, "Opening: ", ioFile.GetPath().UTF8Path(), " is read up to ", inWhere, ", ", inEnd,
                    " of its ", ioFile.GetSize(), " bytes.");
        // Must come before the container is made, which then reads the shortened file.
        ioFile.EndAt(inEnd);
        return Container(ioFile);
    };
    // Both look at the file's first bytes, which the demuxer reads next.
    if (const std::optional<int64_t> index = FindStartOfCutIndex(ioFile))
        return openUpTo(*index, "its index, which was cut");
    if (const std::optional<int64_t> footer = FindEndOfCutFooter(ioFile))
        return openUpTo(*footer, "what is whole of its footer");
    std::optional<int64_t> end;
    try {
        return Container(ioFile);
    } catch (const DataMissingError&) {
        // Caught ahead of LinkError, so that missing data starts no search for boxes.
        throw;
    } catch (const LinkError&) {
        end = FindEndOfWholeBoxes(ioFile);
        if (!end)
            throw;
    }
    // Outside the try, so a second refusal goes straight to the caller.
    return openUpTo(*end, "its last whole box");
}

} // namespace vantrel
