#include "libs/medialink/file/EBML.h"
#include "libs/medialink/file/ends/Kinds.h"

namespace vantrel::ends {
namespace {

// What the file starts with, and the element that holds all the rest.
constexpr uint32_t kEBMLHeader = 0x1A45DFA3;
constexpr uint32_t kSegment = 0x18538067;
constexpr int64_t kHeadBytes = 4096;
constexpr int kMaxElementsBeforeSegment = 8;

// The demuxer drops a block that reaches beyond the file.
class MatroskaEnd : public ContainerEnd {
public:
    explicit MatroskaEnd(const LocalFile& inFile) : mFile(inFile) {}

    // A writer that cannot go back writes the segment's size as unknown, and so does one that has not finished yet.
    bool ProvesWriterFinished() const override
    {
        const Bytes head = ReadExactly(mFile, 0, std::min(mFile.GetSize(), kHeadBytes));
        size_t at = 0;
        for (int index = 0; index < kMaxElementsBeforeSegment; ++index) {
            const std::optional<ebml::Head> element = ebml::ReadHead(head, at);
            if (!element || element->isSizeUnknown || (index == 0 && element->id != kEBMLHeader))
                return false;
            at += element->length;
            if (element->id == kSegment)
                return element->size == static_cast<uint64_t>(mFile.GetSize()) - at;
            if (element->size > head.size() - at)
                return false;
            at += element->size;
        }
        return false;
    }

    bool KnowsCutPackets() const override { return true; }

private:
    const LocalFile& mFile;
};

} // namespace

std::unique_ptr<const ContainerEnd> MakeMatroskaEnd(const LocalFile& inFile)
{
    return std::make_unique<MatroskaEnd>(inFile);
}

} // namespace vantrel::ends
