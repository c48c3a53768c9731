#include "libs/medialink/file/ends/Kinds.h"

#include <bit>

namespace vantrel::ends {
namespace {

// What the file starts with, and the element that holds all the rest.
constexpr uint32_t kEBMLHeader = 0x1A45DFA3;
constexpr uint32_t kSegment = 0x18538067;
constexpr int64_t kHeadBytes = 4096;
constexpr int kMaxElementsBeforeSegment = 8;

// A number of 1 to inMaxLength bytes, the count of which the first byte's leading zeros give. An element's ID keeps
// that marker; a size does not, and is unknown where all of its other bits are set.
struct VarInt {
    uint64_t value = 0;
    bool isUnknown = false;
};

std::optional<VarInt> ReadVarInt(const Bytes& inBytes, size_t& ioAt, int inMaxLength, bool inKeepsMarker)
{
    if (ioAt >= inBytes.size() || inBytes[ioAt] == 0)
        return std::nullopt;
    const int length = std::countl_zero(inBytes[ioAt]) + 1;
    if (length > inMaxLength || ioAt + length > inBytes.size())
        return std::nullopt;
    const uint64_t valueBits = (uint64_t{1} << (7 * length)) - 1;
    VarInt number;
    for (int index = 0; index < length; ++index)
        number.value = number.value << 8 | inBytes[ioAt + index];
    ioAt += length;
    if (!inKeepsMarker)
        number.value &= valueBits;
    number.isUnknown = !inKeepsMarker && number.value == valueBits;
    return number;
}

// The demuxer drops a block that reaches beyond the file.
class MatroskaEnd : public ContainerEnd {
public:
    explicit MatroskaEnd(const LocalFile& inFile) : mFile(inFile) {}

    // A writer that cannot go back writes the segment's size as unknown, and so does one that has not finished yet.
    bool ProvesWriterFinished() const override
    {
        const Bytes head = ReadExactly(mFile, 0, std::min(mFile.GetSize(), kHeadBytes));
        size_t at = 0;
        for (int element = 0; element < kMaxElementsBeforeSegment; ++element) {
            const std::optional<VarInt> id = ReadVarInt(head, at, 4, true);
            const std::optional<VarInt> size = ReadVarInt(head, at, 8, false);
            if (!id || !size || size->isUnknown || (element == 0 && id->value != kEBMLHeader))
                return false;
            if (id->value == kSegment)
                return at + size->value == static_cast<uint64_t>(mFile.GetSize());
            at += size->value;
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
