/*
 * Reads the structure of an MXF file from its bytes: elements first, then what partition packs and
 * index segments hold. ParseElement turns a key and a length into an Element, and ReadElement and
 * ElementSteps feed it, the one with a read for each head, the other from a kept block.
 * ReadPartition and ReadIndexSegments find their values through such elements. Sizes in a
 * Partition stay as the file states them until FindEssence compares them with the file's size.
 * Bytes that do not fit give an empty result.
 */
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
// An index table segment's local set: tags of two bytes, each with a length of two.
constexpr uint16_t kIndexStartPosition = 0x3f0c;
constexpr uint16_t kIndexDuration = 0x3f0d;
constexpr uint16_t kEditUnitByteCount = 0x3f05;
constexpr uint16_t kIndexSID = 0x3f06;
constexpr uint16_t kIndexBodySID = 0x3f07;
constexpr uint16_t kSliceCount = 0x3f08;
constexpr uint16_t kIndexEntryArray = 0x3f0a;
// Of an index entry: its temporal offset, its key frame offset and its flags, then the unit's offset in the essence
// container, then one offset for each slice after the first, then the entries of the position table.
constexpr uint64_t kEntryFlagsAt = 2;
constexpr uint64_t kEntryOffsetAt = 3;
// Each offset takes four bytes, so with a slice count of 2 an entry has at least 11 + 4 * 2 = 19
// bytes.
constexpr uint64_t kEntrySlicesAt = 11;
constexpr uint64_t kArrayHead = 8; // the count of entries and the size of each
// Of a segment, what is read first to see whether its units are wanted: the items before its entries, most often.
constexpr int64_t kSegmentHead = 128;
// What may come before the header partition, whose offsets count from its own first byte.
constexpr int64_t kMaxRunIn = 65536;

} // namespace

bool Element::IsPartition() const
{
    // The random index pack shares the first 13 bytes of the key, so the kind has to be compared
    // too.
    return IsPack(kHeaderPartition) || IsPack(kBodyPartition) || IsPack(kFooterPartition);
}

bool Element::IsPicture() const
{
    return IsEssence() && std::ranges::count(kPictureItems, key[12]) > 0;
}

std::optional<Element> ParseElement(std::span<const uint8_t> inHead, int64_t inAt)
{
    const std::span<const uint8_t> head = inHead.first(std::min<size_t>(inHead.size(), kMaxHeadSize));
    // More than 16 bytes are needed, so that the first byte of the length can be read below.
    if (inAt < 0 || std::ssize(head) <= kKeySize || !std::equal(kKeyStart.begin(), kKeyStart.end(), head.begin()))
        return std::nullopt;
    Element element;
    std::copy_n(head.begin(), kKeySize, element.key.begin());
    element.position = inAt;
    const uint8_t first = head[kKeySize];
    // With 0x83 0x01 0x00 0x00 after the key, three bytes follow the first, the length is 65,536
    // and the head takes 16 + 1 + 3 = 20 bytes. A first byte of 0x80 names no bytes and gives a
    // length of zero.
    const int lengthBytes = first < 0x80 ? 0 : first & 0x7f;
    // More than eight bytes would not fit in the 64 bits of length, and the loop below must not
    // run past the head.
    if (lengthBytes > 8 || kKeySize + 1 + lengthBytes > std::ssize(head))
        return std::nullopt;
    uint64_t length = first < 0x80 ? first : 0;
    for (int index = 0; index < lengthBytes; ++index)
        length = length << 8 | head[kKeySize + 1 + index];
    const int64_t headSize = kKeySize + 1 + lengthBytes;
    // Compared by subtraction, as the sum itself could overflow. With the check on length below,
    // End() always fits in 64 bits.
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
    // Near the end of the file fewer bytes are asked for: 17 are enough for an element whose
    // length takes one byte.
    return ParseElement(ends::ReadExactly(inFile, inAt, std::min(kMaxHeadSize, inFile.GetSize() - inAt)), inAt);
}

std::optional<Element> ElementSteps::Read(int64_t inAt, int64_t inBlockSize)
{
    const std::span<const uint8_t> head = Peek(inAt, kMaxHeadSize, inBlockSize);
    return head.empty() ? std::nullopt : ParseElement(head, inAt);
}

// The span points into mBytes, so it holds only until a later Peek or Read has to fill the block
// anew.
std::span<const uint8_t> ElementSteps::Peek(int64_t inAt, int64_t inCount, int64_t inBlockSize)
{
    if (inAt < 0 || inAt >= mFile.GetSize() || inCount <= 0)
        return {};
    const int64_t needed = std::min(inCount, mFile.GetSize() - inAt);
    // Anything not wholly within the block is read again from inAt on. With 4,096 bytes kept from
    // 1,000, a head of 25 bytes at 5,080 would end at 5,105, past 5,096, and starts a new block.
    if (inAt < mFrom || inAt + needed > mFrom + std::ssize(mBytes)) {
        mFrom = inAt;
        mBytes = ends::ReadExactly(mFile, inAt,
                                   std::min(std::max({mBlockSize, inBlockSize, needed}), mFile.GetSize() - inAt));
    }
    // After a failed read the block is too short, and nothing is returned rather than a part. The
    // next call then tries the read again.
    if (std::ssize(mBytes) < inAt - mFrom + needed)
        return {};
    return std::span<const uint8_t>(mBytes).subspan(static_cast<size_t>(inAt - mFrom), static_cast<size_t>(needed));
}

std::optional<int64_t> Partition::FindEssence(const LocalFile& inFile) const
{
    // The fill right after the pack is in neither byte count. If the pack ends at 124 and fill
    // runs to 512, then 4,096 header bytes and no index put the essence at 4,608.
    std::optional<Element> fill = ReadElement(inFile, element.End());
    const int64_t from = fill && fill->IsFill() ? fill->End() : element.End();
    if (from > inFile.GetSize())
        return std::nullopt;
    const uint64_t room = static_cast<uint64_t>(inFile.GetSize() - from);
    // Both counts are any 64-bit values the file states. Their sum could wrap round to a small
    // number, so the second is compared with the room that the first leaves.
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
    // Only a value with all 64 bytes gives these three; a shorter one leaves them at zero.
    if (std::ssize(value) == kPartitionValueSize) {
        partition.indexSID = AV_RB32(value.data() + 48);
        partition.bodyOffset = AV_RB64(value.data() + 52);
        partition.bodySID = AV_RB32(value.data() + 60);
    }
    return partition;
}

namespace {

std::optional<IndexSegment> ParseIndexSegment(std::span<const uint8_t> inSet)
{
    IndexSegment segment;
    uint64_t sliceCount = 0;
    std::span<const uint8_t> entries;
    for (size_t at = 0; at + 4 <= inSet.size();) {
        const uint16_t tag = AV_RB16(inSet.data() + at);
        const size_t length = AV_RB16(inSet.data() + at + 2);
        // The loop's condition leaves at least four bytes from at on, so the subtraction cannot
        // wrap. An item that runs past the set rejects the whole segment.
        if (length > inSet.size() - at - 4)
            return std::nullopt;
        const std::span<const uint8_t> value = inSet.subspan(at + 4, length);
        // An item of a known tag but another length is passed over, and its field keeps its
        // default.
        if (tag == kIndexStartPosition && length == 8)
            segment.start = AV_RB64(value.data());
        else if (tag == kEditUnitByteCount && length == 4)
            segment.unitBytes = AV_RB32(value.data());
        else if (tag == kIndexSID && length == 4)
            segment.indexSID = AV_RB32(value.data());
        else if (tag == kIndexBodySID && length == 4)
            segment.bodySID = AV_RB32(value.data());
        else if (tag == kSliceCount && length == 1)
            sliceCount = value[0];
        else if (tag == kIndexEntryArray)
            entries = value;
        at += 4 + length;
    }
    // Entries are parsed only after the loop, since their layout depends on the slice count, which
    // may come after them in the set. A segment without entries is still returned, as unitBytes
    // may describe its units.
    if (entries.size() < kArrayHead)
        return segment;
    const uint64_t count = AV_RB32(entries.data());
    const uint64_t size = AV_RB32(entries.data() + 4);
    // The first test also keeps size above zero for the division. With one slice, size is at least
    // 15, and an array of 38 bytes holds at most (38 - 8) / 15 = 2 entries. This bounds the resize
    // below by the bytes that were read.
    if (size < kEntrySlicesAt + 4 * sliceCount || count > (entries.size() - kArrayHead) / size)
        return std::nullopt;
    segment.entries.resize(count);
    for (uint64_t index = 0; index < count; ++index) {
        const uint8_t* entry = entries.data() + kArrayHead + index * size;
        IndexSegment::Entry& parsed = segment.entries[index];
        parsed.flags = entry[kEntryFlagsAt];
        parsed.offset = AV_RB64(entry + kEntryOffsetAt);
        for (uint64_t slice = 0; slice < sliceCount; ++slice)
            parsed.slices.push_back(AV_RB32(entry + kEntrySlicesAt + 4 * slice));
    }
    return segment;
}

// Whether the first items of a segment's set state that all its units come before inBefore.
bool IsAllBefore(std::span<const uint8_t> inHead, uint64_t inBefore)
{
    std::optional<uint64_t> start;
    std::optional<uint64_t> duration;
    for (size_t at = 0; at + 4 <= inHead.size() && (!start || !duration);) {
        const uint16_t tag = AV_RB16(inHead.data() + at);
        const size_t length = AV_RB16(inHead.data() + at + 2);
        // The head is usually cut short within the entries, so an item that runs past it ends the
        // search without being an error.
        if (length > inHead.size() - at - 4)
            break;
        if (tag == kIndexStartPosition && length == 8)
            start = AV_RB64(inHead.data() + at + 4);
        else if (tag == kIndexDuration && length == 8)
            duration = AV_RB64(inHead.data() + at + 4);
        at += 4 + length;
    }
    // Where either number is missing or the duration is zero, the answer is no, and the segment is
    // read in full. Start 100 and duration 50 lie before 150, as 50 <= 150 - 100, but not before
    // 149. Subtracting avoids a sum that could wrap.
    return start && duration && *duration > 0 && *start < inBefore && *duration <= inBefore - *start;
}

} // namespace

std::vector<IndexSegment> ReadIndexSegments(const LocalFile& inFile, int64_t inAt, uint64_t inByteCount,
                                            uint64_t inBefore)
{
    if (inAt < 0 || inAt > inFile.GetSize() || inByteCount > static_cast<uint64_t>(inFile.GetSize() - inAt))
        return {};
    const int64_t end = inAt + static_cast<int64_t>(inByteCount);
    std::vector<IndexSegment> segments;
    // Each step moves on by at least the head's 17 bytes, so the loop ends even where lengths are
    // zero. It stops at the first element that cannot be parsed or reaches past end, and keeps the
    // segments found so far.
    for (std::optional<Element> element = ReadElement(inFile, inAt); element && element->End() <= end;
         element = ReadElement(inFile, element->End())) {
        if (!StartsWith(element->key, kIndexSegmentKey))
            continue;
        // Zero turns this off, and each segment is then read whole.
        if (inBefore > 0 &&
            IsAllBefore(ends::ReadExactly(inFile, element->value, std::min(element->length, kSegmentHead)), inBefore))
            continue;
        const ends::Bytes set = ends::ReadExactly(inFile, element->value, element->length);
        if (std::optional<IndexSegment> segment = ParseIndexSegment(set))
            segments.push_back(std::move(*segment));
    }
    return segments;
}

std::optional<int64_t> FindHeaderPartition(const LocalFile& inFile)
{
    // Most files have no run-in.
    const ends::Bytes start = ends::ReadExactly(inFile, 0, std::min<int64_t>(inFile.GetSize(), kPackKey.size() + 1));
    if (!start.empty() && StartsWith(start, kPackKey) && start[kPackKey.size()] == kHeaderPartition)
        return 0;
    const ends::Bytes head = ends::ReadExactly(inFile, 0, std::min(inFile.GetSize(), kMaxRunIn + kKeySize));
    // The bound leaves one byte after the pack's key, for the kind. The first match is taken.
    for (size_t at = 0; at + kPackKey.size() < head.size(); ++at) {
        const std::span<const uint8_t> key = std::span(head).subspan(at);
        if (StartsWith(key, kPackKey) && key[kPackKey.size()] == kHeaderPartition)
            return static_cast<int64_t>(at);
    }
    return std::nullopt;
}

} // namespace vantrel::mxf
