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
    if (inContainer.Is("mov"))
        return ends::MakeFragmentEnd(inContainer, inFile);
    return std::make_unique<ContainerEnd>();
}

Container OpenWholeBoxes(LocalFile& ioFile)
{
    if (const std::optional<int64_t> index = FindStartOfCutIndex(ioFile)) {
        TOVIK_TRACE("MediaLink", 5, "Opening: ", ioFile.GetPath().UTF8Path(),
                    " is read up to its index, which was cut, ", *index, " of its ", ioFile.GetSize(), " bytes.");
        ioFile.EndAt(*index);
        return Container(ioFile);
    }
    try {
        return Container(ioFile);
    } catch (const DataMissingError&) {
        throw;
    } catch (const LinkError&) {
        const std::optional<int64_t> end = FindEndOfWholeBoxes(ioFile);
        if (!end)
            throw;
        TOVIK_TRACE("MediaLink", 5, "Opening: ", ioFile.GetPath().UTF8Path(), " is read up to its last whole box, ",
                    *end, " of its ", ioFile.GetSize(), " bytes.");
        ioFile.EndAt(*end);
    }
    return Container(ioFile);
}

} // namespace vantrel
