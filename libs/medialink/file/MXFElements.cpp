#include "libs/medialink/file/MXFElements.h"

#include "libs/medialink/file/ends/Kinds.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <algorithm>

namespace vantrel::mxf {
namespace {

// Of a partition pack's value: versions, alignment, this partition, the one before, the footer, the byte counts of
// the header metadata and of the index, the index's stream, the body's offset and its stream.
constexpr int64_t kPartitionValueSize = 2 + 2 + 4 + 8 + 8 + 8 + 8 + 8 + 4 + 8 + 4;
// What may come before the header partition, whose offsets count from its own first byte.
constexpr int64_t kMaxRunIn = 65536;

} // namespace

bool Element::IsPartition() const
{
    return IsPack(kHeaderPartition) || IsPack(kBodyPartition) || IsPack(kFooterPartition);
}

bool Element::IsPicture() const
{
    return IsEssence() && std::ranges::count(kPictureItems, key[12]) > 0;
}

std::optional<Element> ParseElement(std::span<const uint8_t> inHead, int64_t inAt)
{
    const std::span<const uint8_t> head = inHead.first(std::min<size_t>(inHead.size(), kMaxHeadSize));
    if (inAt < 0 || std::ssize(head) <= kKeySize || !std::equal(kKeyStart.begin(), kKeyStart.end(), head.begin()))
        return std::nullopt;
    Element element;
    std::copy_n(head.begin(), kKeySize, element.key.begin());
    element.position = inAt;
    const uint8_t first = head[kKeySize];
    const int lengthBytes = first < 0x80 ? 0 : first & 0x7f;
    if (lengthBytes > 8 || kKeySize + 1 + lengthBytes > std::ssize(head))
        return std::nullopt;
    uint64_t length = first < 0x80 ? first : 0;
    for (int index = 0; index < lengthBytes; ++index)
        length = length << 8 | head[kKeySize + 1 + index];
    const int64_t headSize = kKeySize + 1 + lengthBytes;
    if (inAt > INT64_MAX - headSize)
        return std::nullopt;
    element.value = inAt + headSize;
    if (length > static_cast<uint64_t>(INT64_MAX - element.value))
        return std::nullopt;
    element.length = static_cast<int64_t>(length);
    return element;
}

std::optional<Element> ReadElement(const LocalFile& inFile, int64_t inAt)
{
    if (inAt < 0 || inAt >= inFile.GetSize())
        return std::nullopt;
    return ParseElement(ends::ReadExactly(inFile, inAt, std::min(kMaxHeadSize, inFile.GetSize() - inAt)), inAt);
}

std::optional<Element> ElementSteps::Read(int64_t inAt)
{
    const std::span<const uint8_t> head = Peek(inAt, kMaxHeadSize);
    return head.empty() ? std::nullopt : ParseElement(head, inAt);
}

std::span<const uint8_t> ElementSteps::Peek(int64_t inAt, int64_t inCount)
{
    if (inAt < 0 || inAt >= mFile.GetSize() || inCount <= 0)
        return {};
    const int64_t needed = std::min(inCount, mFile.GetSize() - inAt);
    if (inAt < mFrom || inAt + needed > mFrom + std::ssize(mBytes)) {
        mFrom = inAt;
        mBytes = ends::ReadExactly(mFile, inAt, std::min(std::max(mBlockSize, needed), mFile.GetSize() - inAt));
    }
    if (std::ssize(mBytes) < inAt - mFrom + needed)
        return {};
    return std::span<const uint8_t>(mBytes).subspan(static_cast<size_t>(inAt - mFrom), static_cast<size_t>(needed));
}

std::optional<int64_t> Partition::FindEssence(const LocalFile& inFile) const
{
    std::optional<Element> fill = ReadElement(inFile, element.End());
    const int64_t from = fill && fill->IsFill() ? fill->End() : element.End();
    if (from > inFile.GetSize())
        return std::nullopt;
    const uint64_t room = static_cast<uint64_t>(inFile.GetSize() - from);
    if (headerBytes > room || indexBytes > room - headerBytes)
        return std::nullopt;
    return from + static_cast<int64_t>(headerBytes + indexBytes);
}

std::optional<Partition> ReadPartition(const LocalFile& inFile, int64_t inAt)
{
    const std::optional<Element> element = ReadElement(inFile, inAt);
    // Writers of older versions stop before the body's offset and stream.
    constexpr int64_t kOldValueSize = kPartitionValueSize - 12 - 4;
    if (!element || !element->IsPartition() || element->length < kOldValueSize)
        return std::nullopt;
    const ends::Bytes value = ends::ReadExactly(inFile, element->value, std::min(element->length, kPartitionValueSize));
    if (value.empty())
        return std::nullopt;
    Partition partition{.element = *element,
                        .status = element->key[14],
                        .offset = AV_RB64(value.data() + 8),
                        .footer = AV_RB64(value.data() + 24),
                        .headerBytes = AV_RB64(value.data() + 32),
                        .indexBytes = AV_RB64(value.data() + 40)};
    if (std::ssize(value) == kPartitionValueSize) {
        partition.indexSID = AV_RB32(value.data() + 48);
        partition.bodyOffset = AV_RB64(value.data() + 52);
        partition.bodySID = AV_RB32(value.data() + 60);
    }
    return partition;
}

std::optional<int64_t> FindHeaderPartition(const LocalFile& inFile)
{
    // Most files have no run-in.
    const ends::Bytes start = ends::ReadExactly(inFile, 0, std::min<int64_t>(inFile.GetSize(), kPackKey.size() + 1));
    if (!start.empty() && StartsWith(start, kPackKey) && start[kPackKey.size()] == kHeaderPartition)
        return 0;
    const ends::Bytes head = ends::ReadExactly(inFile, 0, std::min(inFile.GetSize(), kMaxRunIn + kKeySize));
    for (size_t at = 0; at + kPackKey.size() < head.size(); ++at) {
        const std::span<const uint8_t> key = std::span(head).subspan(at);
        if (StartsWith(key, kPackKey) && key[kPackKey.size()] == kHeaderPartition)
            return static_cast<int64_t>(at);
    }
    return std::nullopt;
}

} // namespace vantrel::mxf
