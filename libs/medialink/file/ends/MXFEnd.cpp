#include "libs/medialink/file/ends/Kinds.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <array>
#include <map>
#include <span>

namespace vantrel::ends {
namespace {

// An element is a key of 16 bytes, a length, and the value. The length takes one byte below 128, and otherwise says in
// its first byte how many follow.
constexpr int64_t kKeySize = 16;
constexpr int64_t kMaxHeadSize = kKeySize + 9;
constexpr std::array<uint8_t, 4> kKeyStart = {0x06, 0x0e, 0x2b, 0x34};
// What may come before the header partition, whose offsets count from its own first byte.
constexpr int64_t kMaxRunIn = 65536;

// A partition pack's key, and the bytes after it that tell its kind and status; the random index pack shares it.
constexpr std::array<uint8_t, 13> kPackKey = {0x06, 0x0e, 0x2b, 0x34, 0x02, 0x05, 0x01,
                                              0x01, 0x0d, 0x01, 0x02, 0x01, 0x01};
constexpr uint8_t kHeaderPartition = 0x02;
constexpr uint8_t kBodyPartition = 0x03;
constexpr uint8_t kFooterPartition = 0x04;
constexpr uint8_t kRandomIndexPack = 0x11;
constexpr uint8_t kClosedAndComplete = 0x04;
// Of a partition pack's value: versions, alignment, this partition, the one before, the footer, the byte counts of
// the header metadata and of the index.
constexpr int64_t kPartitionValueSize = 2 + 2 + 4 + 8 + 8 + 8 + 8 + 8;
// Of the random index pack's value: a stream and an offset for each partition, then its own length.
constexpr int64_t kRandomIndexEntry = 4 + 8;
constexpr int64_t kMaxRandomIndexEntries = 1 << 16;
// An index table segment's key.
constexpr std::array<uint8_t, 14> kIndexSegmentKey = {0x06, 0x0e, 0x2b, 0x34, 0x02, 0x53, 0x01,
                                                      0x01, 0x0d, 0x01, 0x02, 0x01, 0x01, 0x10};
// Essence is keyed so, and then by the kind of item: a picture, in either of the two kinds of package that carry it.
constexpr std::array<uint8_t, 12> kEssenceKey = {0x06, 0x0e, 0x2b, 0x34, 0x01, 0x02,
                                                 0x01, 0x01, 0x0d, 0x01, 0x03, 0x01};
constexpr std::array<uint8_t, 2> kPictureItems = {0x05, 0x15};
constexpr uint8_t kGenericSoundItem = 0x16;
// Header metadata holds a few hundred elements, and a footer the index of every picture in a few of them. Either
// would take a damaged file for longer than it is.
constexpr int kMaxElementsBeforeEssence = 1 << 14;
constexpr int kMaxTrailingElements = 1 << 14;
// Within which a picture's next element comes after its first, where each has one of its own.
constexpr int kMaxElementsBetweenPictures = 64;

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
    std::array<uint8_t, kKeySize> key{};
    int64_t position = 0;
    int64_t value = 0;
    int64_t length = 0;

    int64_t End() const { return value + length; }
    bool IsPack(uint8_t inKind) const { return StartsWith(key, kPackKey) && key[13] == inKind; }
    bool IsPartition() const { return IsPack(kHeaderPartition) || IsPack(kBodyPartition) || IsPack(kFooterPartition); }
    bool IsPicture() const { return StartsWith(key, kEssenceKey) && std::ranges::count(kPictureItems, key[12]) > 0; }
};

// The key and the length of the element whose head starts inHead: the file's bytes from inAt, kMaxHeadSize of them or
// more, or all up to its end.
std::optional<Element> ParseElement(std::span<const uint8_t> inHead, int64_t inAt)
{
    const std::span<const uint8_t> head = inHead.first(std::min<size_t>(inHead.size(), kMaxHeadSize));
    if (std::ssize(head) <= kKeySize || !std::equal(kKeyStart.begin(), kKeyStart.end(), head.begin()))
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
    element.value = inAt + kKeySize + 1 + lengthBytes;
    if (length > static_cast<uint64_t>(INT64_MAX - element.value))
        return std::nullopt;
    element.length = static_cast<int64_t>(length);
    return element;
}

// The key and the length of the element there, where both are in the file; its value may run past the end.
std::optional<Element> ReadElement(const LocalFile& inFile, int64_t inAt)
{
    return ParseElement(ReadExactly(inFile, inAt, std::min(kMaxHeadSize, inFile.GetSize() - inAt)), inAt);
}

// Steps from element to element. The small ones around a picture, its fill, system items and sound, come from one
// read of the file, which costs far more than the bytes it brings.
class ElementSteps {
public:
    explicit ElementSteps(const LocalFile& inFile) : mFile(inFile) {}

    std::optional<Element> Read(int64_t inAt)
    {
        if (inAt < 0 || inAt >= mFile.GetSize())
            return std::nullopt;
        const int64_t needed = std::min(kMaxHeadSize, mFile.GetSize() - inAt);
        if (inAt < mFrom || inAt + needed > mFrom + std::ssize(mBytes)) {
            mFrom = inAt;
            mBytes = ReadExactly(mFile, inAt, std::min(kBlockSize, mFile.GetSize() - inAt));
        }
        if (mBytes.empty())
            return std::nullopt;
        return ParseElement(std::span(mBytes).subspan(static_cast<size_t>(inAt - mFrom)), inAt);
    }

private:
    static constexpr int64_t kBlockSize = 4096;

    const LocalFile& mFile;
    int64_t mFrom = 0;
    Bytes mBytes;
};

struct Partition {
    Element element;
    uint8_t status = 0;
    uint64_t offset = 0; // its own, as it states it
    uint64_t footer = 0;
    uint64_t headerBytes = 0; // of header metadata after the pack, and of index after that
    uint64_t indexBytes = 0;
};

std::optional<Partition> ReadPartition(const LocalFile& inFile, int64_t inAt)
{
    const std::optional<Element> element = ReadElement(inFile, inAt);
    if (!element || !element->IsPartition() || element->length < kPartitionValueSize)
        return std::nullopt;
    const Bytes value = ReadExactly(inFile, element->value, kPartitionValueSize);
    if (value.empty())
        return std::nullopt;
    return Partition{.element = *element,
                     .status = element->key[14],
                     .offset = AV_RB64(value.data() + 8),
                     .footer = AV_RB64(value.data() + 24),
                     .headerBytes = AV_RB64(value.data() + 32),
                     .indexBytes = AV_RB64(value.data() + 40)};
}

// A writer that can go back closes the header partition once it has finished, and writes there where the footer
// partition starts; one that cannot leaves it open, and may still write a footer. The footer partition holds no
// essence: from its pack, its elements chain to the end of the file, perhaps through a random index pack whose last
// entry points back at it. Index table segments in the footer, or in partitions that the random index pack lists,
// let a demuxer find where each picture lies.
class MXFEnd : public ContainerEnd {
public:
    explicit MXFEnd(const LocalFile& inFile) : mFile(inFile)
    {
        const std::optional<int64_t> runIn = FindHeaderPartition();
        if (!runIn)
            return;
        const std::optional<Partition> header = ReadPartition(mFile, *runIn);
        if (!header || header->element.key[13] != kHeaderPartition)
            return;
        mHeader = *runIn;
        mCount.next = mHeader;
        const std::optional<Element> picture = FindFirstPicture(header->element.End());
        mIsFrameWrapped = picture && HasElementsOfTheirOwn(*picture);
        mCutsAnElement = picture && !mIsFrameWrapped && ReachesPastTheEnd(*picture);

        const std::optional<int64_t> stated =
            header->footer > 0 ? std::optional(static_cast<int64_t>(header->footer)) : FindFooterFromTheEnd(*runIn);
        if (!stated || *stated > mFile.GetSize() - *runIn)
            return;
        const std::optional<Partition> footer = ReadPartition(mFile, *runIn + *stated);
        if (!footer || footer->element.key[13] != kFooterPartition || footer->offset != static_cast<uint64_t>(*stated))
            return;
        bool holdsIndex = false;
        if (!ChainsToTheEnd(*footer, *runIn, *stated, holdsIndex))
            return;
        mKeepsStamps = holdsIndex || ListsAPartitionWithIndex(*runIn);
        mIsFinished = header->status == kClosedAndComplete && header->footer == static_cast<uint64_t>(*stated);
    }

    bool ProvesWriterFinished() const override { return mIsFinished; }

    // Where each picture has an element of its own, the demuxer makes a packet of each, from its key.
    bool KnowsCutPackets() const override { return mIsFrameWrapped; }

    // Where all pictures are in one element, the demuxer's last packet ends where the file does, and the element
    // beyond it.
    bool StatesCutOff(const AVPacket& inPacket) const override
    {
        if (inPacket.pos < 0 || inPacket.pos + inPacket.size + kMaxHeadSize < mFile.GetSize())
            return false;
        if (!mIsFrameWrapped)
            return mCutsAnElement && inPacket.pos + inPacket.size >= mFile.GetSize();
        const std::optional<Element> element = ReadElement(mFile, inPacket.pos);
        return element && element->End() > mFile.GetSize();
    }

    bool KeepsStampsAcrossJumps() const override { return mKeepsStamps; }

    // Each element of a stream is a picture, or samples in the file's order, which the demuxer stamps so from the
    // start: sound by the count of its samples. Sound that it converts from the elements' own layout is not counted so.
    bool StampsFromPlaces(const AVStream& inStream) const override
    {
        const AVCodecParameters& codec = *inStream.codecpar;
        const bool countsSamples = codec.sample_rate > 0 && av_cmp_q(inStream.time_base, {1, codec.sample_rate}) == 0;
        return mIsFrameWrapped &&
               (codec.codec_type == AVMEDIA_TYPE_VIDEO || (codec.codec_type == AVMEDIA_TYPE_AUDIO && mHasPlainSound &&
                                                           countsSamples && CountBlockBytes(codec) > 0));
    }

    // Steps over the elements from the header on, or on from where the last query stopped.
    std::optional<int64_t> StampFromPlace(const AVStream& inStream, const AVPacket& inPacket) const override
    {
        const std::optional<Element> target =
            StampsFromPlaces(inStream) && inPacket.pos >= mHeader ? ReadElement(mFile, inPacket.pos) : std::nullopt;
        if (!target)
            return std::nullopt;
        if (inPacket.pos < mCount.next) {
            mCount.next = mHeader;
            mCount.tallies.clear();
        }
        for (std::optional<Element> element = mCount.steps.Read(mCount.next);
             element && element->position < inPacket.pos; element = mCount.steps.Read(mCount.next)) {
            Tally& tally = mCount.tallies[element->key];
            ++tally.elements;
            tally.bytes += element->length;
            mCount.next = element->End();
        }
        if (mCount.next != inPacket.pos)
            return std::nullopt;
        const Tally& tally = mCount.tallies[target->key];
        const AVCodecParameters& codec = *inStream.codecpar;
        return codec.codec_type == AVMEDIA_TYPE_VIDEO ? tally.elements : tally.bytes / CountBlockBytes(codec);
    }

private:
    // The header partition's key may not occur in the run-in before it.
    std::optional<int64_t> FindHeaderPartition() const
    {
        const Bytes head = ReadExactly(mFile, 0, std::min(mFile.GetSize(), kMaxRunIn + kKeySize));
        for (size_t at = 0; at + kPackKey.size() < head.size(); ++at) {
            const std::span<const uint8_t> key = std::span(head).subspan(at);
            if (StartsWith(key, kPackKey) && key[kPackKey.size()] == kHeaderPartition)
                return static_cast<int64_t>(at);
        }
        return std::nullopt;
    }

    // The last entry of the random index pack at the end, where there is one.
    std::optional<int64_t> FindFooterFromTheEnd(int64_t inRunIn) const
    {
        const std::vector<int64_t> partitions = ReadRandomIndex(inRunIn);
        return partitions.empty() ? std::nullopt : std::optional(partitions.back());
    }

    // The partitions that the random index pack lists, by their offsets; none where it is not whole at the end.
    std::vector<int64_t> ReadRandomIndex(int64_t inRunIn) const
    {
        const int64_t size = mFile.GetSize();
        const Bytes tail = ReadExactly(mFile, size - 4, 4);
        if (tail.empty())
            return {};
        const int64_t packSize = AV_RB32(tail.data());
        const std::optional<Element> pack =
            packSize <= size - inRunIn ? ReadElement(mFile, size - packSize) : std::nullopt;
        if (!pack || !pack->IsPack(kRandomIndexPack) || pack->End() != size || (pack->length - 4) % kRandomIndexEntry ||
            pack->length / kRandomIndexEntry > kMaxRandomIndexEntries)
            return {};
        const Bytes entries = ReadExactly(mFile, pack->value, pack->length - 4);
        std::vector<int64_t> partitions;
        for (size_t at = 0; at + kRandomIndexEntry <= entries.size(); at += kRandomIndexEntry) {
            const uint64_t offset = AV_RB64(entries.data() + at + 4);
            if (offset >= static_cast<uint64_t>(size - inRunIn))
                return {};
            partitions.push_back(static_cast<int64_t>(offset));
        }
        return partitions;
    }

    // Whether the elements from the footer's pack on are whole, hold as much as the pack says follows it, and end
    // where the file ends, and whether an index table segment is among them.
    bool ChainsToTheEnd(const Partition& inFooter, int64_t inRunIn, int64_t inOffset, bool& outHoldsIndex) const
    {
        if (inFooter.element.End() > mFile.GetSize())
            return false;
        const uint64_t room = static_cast<uint64_t>(mFile.GetSize() - inFooter.element.End());
        if (inFooter.headerBytes > room || inFooter.indexBytes > room - inFooter.headerBytes)
            return false;
        std::optional<Element> element = inFooter.element;
        for (int count = 0; element && count < kMaxTrailingElements; ++count) {
            if (element->End() == mFile.GetSize())
                return !element->IsPack(kRandomIndexPack) || FindFooterFromTheEnd(inRunIn) == inOffset;
            if (element->End() > mFile.GetSize() || (count > 0 && element->IsPartition()))
                return false;
            outHoldsIndex |= StartsWith(element->key, kIndexSegmentKey);
            element = ReadElement(mFile, element->End());
        }
        return false;
    }

    bool ListsAPartitionWithIndex(int64_t inRunIn) const
    {
        return std::ranges::any_of(ReadRandomIndex(inRunIn), [&](int64_t inOffset) {
            const std::optional<Partition> partition = ReadPartition(mFile, inRunIn + inOffset);
            return partition && partition->indexBytes > 0;
        });
    }

    // Steps over the header metadata to the first picture.
    std::optional<Element> FindFirstPicture(int64_t inFrom) const
    {
        std::optional<Element> element = ReadElement(mFile, inFrom);
        for (int count = 0; element && !element->IsPicture(); ++count) {
            if (count == kMaxElementsBeforeEssence || element->IsPack(kFooterPartition))
                return std::nullopt;
            element = ReadElement(mFile, element->End());
        }
        return element;
    }

    // Whether the next element of the same picture stream comes before the next partition. Where all pictures are in
    // one element, the partition comes first.
    bool HasElementsOfTheirOwn(Element inPicture)
    {
        std::optional<Element> element = inPicture;
        for (int count = 0; count < kMaxElementsBetweenPictures; ++count) {
            element = ReadElement(mFile, element->End());
            if (!element || element->IsPartition())
                return false;
            mHasPlainSound |= StartsWith(element->key, kEssenceKey) && element->key[12] == kGenericSoundItem;
            if (element->key == inPicture.key)
                return true;
        }
        return false;
    }

    // Whether an element from there on runs past the end of the file, as the one that a cut went through does.
    bool ReachesPastTheEnd(Element inFrom) const
    {
        std::optional<Element> element = inFrom;
        for (int count = 0; element && count < kMaxTrailingElements; ++count) {
            if (element->End() >= mFile.GetSize())
                return element->End() > mFile.GetSize();
            element = ReadElement(mFile, element->End());
        }
        return false;
    }

    static int64_t CountBlockBytes(const AVCodecParameters& inCodec)
    {
        return int64_t{av_get_bits_per_sample(inCodec.codec_id) / 8} * inCodec.ch_layout.nb_channels;
    }

    struct Tally {
        int64_t elements = 0;
        int64_t bytes = 0;
    };
    // Of the elements of each key before the next one to step over.
    struct Count {
        int64_t next = 0;
        std::map<std::array<uint8_t, kKeySize>, Tally> tallies;
        ElementSteps steps;
    };

    const LocalFile& mFile;
    int64_t mHeader = 0;
    bool mIsFinished = false;
    bool mKeepsStamps = false;
    bool mIsFrameWrapped = false;
    bool mCutsAnElement = false;
    bool mHasPlainSound = false; // in elements of the generic container's own, which hold samples as they are
    mutable Count mCount{.steps = ElementSteps(mFile)};
};

} // namespace

std::unique_ptr<const ContainerEnd> MakeMXFEnd(const LocalFile& inFile)
{
    return std::make_unique<MXFEnd>(inFile);
}

} // namespace vantrel::ends
