#pragma once

#include "libs/medialink/ffmpeg/LocalFile.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

// The elements of an MXF file, read from their bytes: what its end and its places are both learnt from.
namespace vantrel::mxf {

// An element is a key of 16 bytes, a length, and the value. The length takes one byte below 128, and otherwise says in
// its first byte how many follow.
constexpr int64_t kKeySize = 16;
constexpr int64_t kMaxHeadSize = kKeySize + 9;
using Key = std::array<uint8_t, kKeySize>;
constexpr std::array<uint8_t, 4> kKeyStart = {0x06, 0x0e, 0x2b, 0x34};

// A partition pack's key, and the bytes after it that tell its kind and status; the random index pack shares it.
constexpr std::array<uint8_t, 13> kPackKey = {0x06, 0x0e, 0x2b, 0x34, 0x02, 0x05, 0x01,
                                              0x01, 0x0d, 0x01, 0x02, 0x01, 0x01};
constexpr uint8_t kHeaderPartition = 0x02;
constexpr uint8_t kBodyPartition = 0x03;
constexpr uint8_t kFooterPartition = 0x04;
constexpr uint8_t kRandomIndexPack = 0x11;
constexpr uint8_t kClosedAndComplete = 0x04;
// An index table segment's key.
constexpr std::array<uint8_t, 14> kIndexSegmentKey = {0x06, 0x0e, 0x2b, 0x34, 0x02, 0x53, 0x01,
                                                      0x01, 0x0d, 0x01, 0x02, 0x01, 0x01, 0x10};
// Essence is keyed so, and then by the kind of item: a picture, in either of the two kinds of package that carry it.
constexpr std::array<uint8_t, 12> kEssenceKey = {0x06, 0x0e, 0x2b, 0x34, 0x01, 0x02,
                                                 0x01, 0x01, 0x0d, 0x01, 0x03, 0x01};
// What pads the file to its alignment, in the gaps that offsets and counts leave out.
constexpr std::array<uint8_t, 16> kFillKey = {0x06, 0x0e, 0x2b, 0x34, 0x01, 0x01, 0x01, 0x01,
                                              0x03, 0x01, 0x02, 0x10, 0x01, 0x00, 0x00, 0x00};
constexpr std::array<uint8_t, 2> kPictureItems = {0x05, 0x15};

// Compares the first bytes of a key, but for the registry's version, which a writer may give as it likes.
template <size_t N>
bool StartsWith(std::span<const uint8_t> inKey, const std::array<uint8_t, N>& inStart)
{
    if (inKey.size() < N)
        return false;
    for (size_t index = 0; index < N; ++index) {
        if (index != 7 && inKey[index] != inStart[index])
            return false;
    }
    return true;
}

struct Element {
    Key key{};
    int64_t position = 0;
    int64_t value = 0;
    int64_t length = 0; // as stated; the value may run past the end of the file

    int64_t End() const { return value + length; }
    bool IsPack(uint8_t inKind) const { return StartsWith(key, kPackKey) && key[13] == inKind; }
    bool IsPartition() const;
    bool IsEssence() const { return StartsWith(key, kEssenceKey); }
    bool IsFill() const { return StartsWith(key, kFillKey); }
    bool IsPicture() const;
};

// The key and the length of the element whose head starts inHead: the file's bytes from inAt, kMaxHeadSize of them or
// more, or all up to its end. None where the length does not fit in the file's offsets.
std::optional<Element> ParseElement(std::span<const uint8_t> inHead, int64_t inAt);

// The key and the length of the element there, where both are in the file; its value may run past the end.
std::optional<Element> ReadElement(const LocalFile& inFile, int64_t inAt);

// Steps from element to element, reading a little more than each head, so that the small ones around a picture, its
// fill, system items and sound, mostly come from one read; and the first bytes of a value, where they are asked for.
class ElementSteps {
public:
    // inBlockSize: of each read, at the least.
    ElementSteps(const LocalFile& inFile, int64_t inBlockSize) : mFile(inFile), mBlockSize(inBlockSize) {}

    // inBlockSize: of the read where the head is not among the bytes read last, where more than the least.
    std::optional<Element> Read(int64_t inAt, int64_t inBlockSize = 0);
    // Up to inCount bytes from inAt, fewer at the end of the file.
    std::span<const uint8_t> Peek(int64_t inAt, int64_t inCount, int64_t inBlockSize = 0);

private:
    const LocalFile& mFile;
    const int64_t mBlockSize;
    int64_t mFrom = 0;
    std::vector<uint8_t> mBytes;
};

struct Partition {
    Element element;
    uint8_t status = 0;
    // As the pack states them, not yet compared with the file.
    uint64_t offset = 0; // its own, counted from the header partition
    uint64_t footer = 0;
    uint64_t headerBytes = 0; // of header metadata after the pack, and of index after that
    uint64_t indexBytes = 0;
    uint32_t indexSID = 0;
    uint64_t bodyOffset = 0; // of the essence that follows, within its container
    uint32_t bodySID = 0;

    uint8_t Kind() const { return element.key[13]; }
    // Where the partition's essence starts: after the fill that may follow the pack, the header metadata and the index
    // that the pack counts. None where they would reach past the end of the file.
    std::optional<int64_t> FindEssence(const LocalFile& inFile) const;
};

std::optional<Partition> ReadPartition(const LocalFile& inFile, int64_t inAt);

// An index table segment: where the edit units of a stretch of one essence container start within it, or the one size
// of them all.
struct IndexSegment {
    // Of an edit unit's flags: decoding may start at it; and it is predicted from others, forwards or backwards.
    static constexpr uint8_t kRandomAccess = 0x80;
    static constexpr uint8_t kPredicted = 0x30;

    struct Entry {
        uint8_t flags = 0;
        uint64_t offset = 0; // of the unit's first byte, within the essence container
        // Where each slice of the unit after the first starts, from the unit's first byte.
        std::vector<uint32_t> slices;
    };

    uint64_t start = 0;     // the number of its first unit, counted from the container's first
    uint64_t unitBytes = 0; // where all units are of this size, which the segment then does not list
    uint32_t indexSID = 0;
    uint32_t bodySID = 0;
    std::vector<Entry> entries; // from start on, one for each unit
};

// The index table segments among the elements of inByteCount bytes from inAt, as a partition's pack counts its index.
// None where they would reach past the end of the file; a segment whose entries do not fit its own length is passed
// over. inBefore: where a segment states that all its units come before this number, it is passed over unread.
std::vector<IndexSegment> ReadIndexSegments(const LocalFile& inFile, int64_t inAt, uint64_t inByteCount,
                                            uint64_t inBefore = 0);

// The header partition's key may not occur in the run-in before it.
std::optional<int64_t> FindHeaderPartition(const LocalFile& inFile);

} // namespace vantrel::mxf
