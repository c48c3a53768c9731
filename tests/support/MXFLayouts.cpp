/*
 * Rearranges the partitions of an MXF file held in memory. ListPartitions cuts the file into
 * packs, header metadata, indexes and essence; the two public functions move those strings about
 * and adjust the pack fields that go with them; Join then strings the parts together again. Join
 * works out the partition offsets and index byte counts from the strings' sizes, but the header
 * byte count, the stream numbers and the body offset are left to whoever changes them.
 */
#include "tests/support/MXFLayouts.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace nuvexatest::mxf {
namespace {

// A partition pack's key, but for the registry's version and the bytes that tell its kind and status.
constexpr std::string_view kPackKey = "\x06\x0e\x2b\x34\x02\x05\x01\x01\x0d\x01\x02\x01\x01";
constexpr std::string_view kFillKey = "\x06\x0e\x2b\x34\x01\x01\x01\x01\x03\x01\x02\x10\x01";
constexpr uint8_t kBody = 0x03;
constexpr uint8_t kFooter = 0x04;
// Of a pack's value: this partition, the one before, the footer, the byte counts of header metadata and of index, the
// index's stream, the offset in the body and the body's stream.
constexpr size_t kThis = 8;
constexpr size_t kPrevious = 16;
constexpr size_t kFooterAt = 24;
constexpr size_t kHeaderBytes = 32;
constexpr size_t kIndexBytes = 40;
constexpr size_t kIndexSID = 48;
constexpr size_t kBodyOffset = 52;
constexpr size_t kBodySID = 60;

// Byte 7, the registry's version, may differ. A key that would run past the end of the bytes does
// not match, so this may be asked at the very end of a file.
bool IsKey(std::string_view inBytes, size_t inAt, std::string_view inKey)
{
    for (size_t index = 0; index < inKey.size(); ++index) {
        if (index != 7 && (inAt + index >= inBytes.size() || inBytes[inAt + index] != inKey[index]))
            return false;
    }
    return true;
}

// Where an item's value starts and where the item ends, both counted from the start of the bytes
// that were read.
struct Head {
    size_t value;
    size_t end;
};

// An item is a 16-byte key, a length and a value. A first length byte below 0x80 is the length
// itself; otherwise its low seven bits count the length bytes that follow. So 83 00 01 00 means
// 256 bytes, with the value 20 bytes after inAt and the end 276 after it. A head that is cut short
// throws out_of_range through at().
Head ReadHead(std::string_view inBytes, size_t inAt)
{
    const auto byte = [&](size_t inIndex) { return static_cast<uint8_t>(inBytes.at(inAt + inIndex)); };
    const uint8_t first = byte(16);
    size_t length = first;
    size_t headSize = 17;
    if (first >= 0x80) {
        length = 0;
        for (int index = 0; index < (first & 0x7f); ++index)
            length = length << 8 | byte(17 + static_cast<size_t>(index));
        headSize += first & 0x7f;
    }
    return {inAt + headSize, inAt + headSize + length};
}

uint64_t Read(std::string_view inBytes, size_t inAt, int inByteCount)
{
    uint64_t value = 0;
    for (int index = 0; index < inByteCount; ++index)
        value = value << 8 | static_cast<uint8_t>(inBytes.at(inAt + static_cast<size_t>(index)));
    return value;
}

// Highest byte first, as Read expects: 0x0102 in four bytes becomes 00 00 01 02. The bytes are
// overwritten in place, so the string keeps its size.
void Write(std::string& ioBytes, size_t inAt, uint64_t inValue, int inByteCount)
{
    for (int index = 0; index < inByteCount; ++index)
        ioBytes.at(inAt + static_cast<size_t>(index)) = static_cast<char>(inValue >> 8 * (inByteCount - 1 - index));
}

// A partition as the file lays it out: its pack with the fill after it, the header metadata and the index that the
// pack counts, and its essence up to the next partition.
struct Partition {
    std::string pack;     // with its fill
    // Counted from the start of pack, not of the file, so that it still holds when the partition
    // is copied or moved.
    size_t packValue = 0; // in pack
    std::string header;
    std::string index;
    std::string essence;

    uint8_t Kind() const { return static_cast<uint8_t>(pack[13]); }
    // Most fields used here take eight bytes; the stream numbers take four, and their callers must
    // say so.
    void Set(size_t inField, uint64_t inValue, int inByteCount = 8)
    {
        Write(pack, packValue + inField, inValue, inByteCount);
    }
    uint64_t Get(size_t inField, int inByteCount = 8) const { return Read(pack, packValue + inField, inByteCount); }
};

std::vector<Partition> ListPartitions(std::string_view inFile)
{
    std::vector<Partition> partitions;
    for (size_t at = 0; at < inFile.size();) {
        const Head head = ReadHead(inFile, at);
        // Other items share the pack's key up to byte 13, so that byte decides: 2 to 4 start a
        // partition, and anything else is treated as an ordinary item.
        const uint8_t kind = IsKey(inFile, at, kPackKey) ? static_cast<uint8_t>(inFile[at + 13]) : 0;
        if (kind >= 0x02 && kind <= kFooter) {
            Partition partition;
            size_t end = head.end;
            // The fill stays with the pack, because the header metadata is taken to start after
            // it.
            if (IsKey(inFile, end, kFillKey))
                end = ReadHead(inFile, end).end;
            partition.pack = inFile.substr(at, end - at);
            partition.packValue = head.value - at;
            const size_t headerBytes = partition.Get(kHeaderBytes);
            const size_t indexBytes = partition.Get(kIndexBytes);
            partition.header = inFile.substr(end, headerBytes);
            partition.index = inFile.substr(end + headerBytes, indexBytes);
            partitions.push_back(std::move(partition));
            // Header metadata and index are skipped by their stated sizes, not item by item. What
            // follows, up to the next pack, is gathered as essence.
            at = end + headerBytes + indexBytes;
            if (kind == kFooter)
                break;
            continue;
        }
        if (partitions.empty())
            throw std::runtime_error("no header partition");
        // The whole item goes in, key and length included, so offsets in the essence count those
        // bytes too.
        partitions.back().essence += inFile.substr(at, head.end - at);
        at = head.end;
    }
    if (partitions.size() < 2 || partitions.back().Kind() != kFooter)
        throw std::runtime_error("no footer partition");
    return partitions;
}

// The partitions one after the other, each stating its own offset, the one before and the footer's.
std::string Join(std::vector<Partition>& ioPartitions)
{
    uint64_t at = 0;
    uint64_t previous = 0;
    std::vector<uint64_t> offsets;
    // A first pass over the sizes, since even the first pack must state where the last partition
    // lies. Sizes of 1000, 5000 and 300 give offsets 0, 1000 and 6000. Setting fields later
    // changes no size, so these offsets stay right.
    for (const Partition& partition : ioPartitions) {
        offsets.push_back(at);
        at += partition.pack.size() + partition.header.size() + partition.index.size() + partition.essence.size();
    }
    std::string file;
    for (size_t index = 0; index < ioPartitions.size(); ++index) {
        Partition& partition = ioPartitions[index];
        partition.Set(kThis, offsets[index]);
        // The first partition states 0 here, having none before it.
        partition.Set(kPrevious, previous);
        partition.Set(kFooterAt, offsets.back());
        partition.Set(kIndexBytes, partition.index.size());
        previous = offsets[index];
        file += partition.pack + partition.header + partition.index + partition.essence;
    }
    return file;
}

} // namespace

std::string MoveIndexToItsEssence(std::string_view inFile)
{
    std::vector<Partition> partitions = ListPartitions(inFile);
    // Going upwards matters: each partition takes its neighbour's index and stream number before
    // the neighbour's own turn overwrites them. With bodies A and B and a footer, A takes what B
    // held, then B takes what the footer held.
    for (size_t index = 1; index + 1 < partitions.size(); ++index) {
        Partition& partition = partitions[index];
        Partition& next = partitions[index + 1];
        if (partition.Kind() != kBody)
            throw std::runtime_error("not a body partition");
        partition.index = std::exchange(next.index, {});
        partition.Set(kIndexSID, next.Get(kIndexSID, 4), 4);
    }
    // The footer has given its index away, so it must no longer name an index stream.
    partitions.back().Set(kIndexSID, 0, 4);
    return Join(partitions);
}

std::string SplitIntoPartitions(std::string_view inFile, uint64_t inUnitBytes, uint64_t inUnits)
{
    std::vector<Partition> partitions = ListPartitions(inFile);
    if (partitions.size() != 2)
        throw std::runtime_error("not all essence in the header partition");
    // Copies, because the vector that holds both is replaced below.
    const Partition header = partitions.front();
    const Partition footer = partitions.back();
    const std::string essence = header.essence;
    // Both factors must be above zero, as the loop advances by their product. Units of 1000 bytes,
    // three to a partition, make 3000: essence of 7000 bytes leaves 3000 in the header partition
    // and gives bodies at 3000 and 6000, the last with 1000.
    const uint64_t stretch = inUnitBytes * inUnits;
    partitions = {header};
    partitions.front().essence = essence.substr(0, stretch);
    for (uint64_t offset = stretch; offset < essence.size(); offset += stretch) {
        // Starting from the header's pack keeps the fields that are not set here, and its fill.
        // The metadata and index are emptied along with the fields that announce them.
        Partition body = header;
        body.pack[13] = static_cast<char>(kBody);
        body.header.clear();
        body.index.clear();
        body.Set(kHeaderBytes, 0);
        body.Set(kIndexSID, 0, 4);
        body.Set(kBodyOffset, offset);
        body.Set(kBodySID, header.Get(kBodySID, 4), 4);
        body.essence = essence.substr(offset, stretch);
        partitions.push_back(std::move(body));
    }
    partitions.push_back(footer);
    return Join(partitions);
}

} // namespace nuvexatest::mxf
