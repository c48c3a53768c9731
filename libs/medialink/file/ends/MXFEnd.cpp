#include "libs/medialink/file/MXFElements.h"
#include "libs/medialink/file/ends/Kinds.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <array>
#include <map>
#include <span>

namespace vantrel::ends {
namespace {

using namespace mxf;

// Of the random index pack's value: a stream and an offset for each partition, then its own length.
constexpr int64_t kRandomIndexEntry = 4 + 8;
constexpr int64_t kMaxRandomIndexEntries = 1 << 16;
// Header metadata holds a few hundred elements, and a footer the index of every picture in a few of them. Either
// would take a damaged file for longer than it is.
constexpr int kMaxElementsBeforeEssence = 1 << 14;
constexpr int kMaxTrailingElements = 1 << 14;
// Within which a picture's next element comes after its first, where each has one of its own.
constexpr int kMaxElementsBetweenPictures = 64;

// Of a picture that a codec's header states the size of, whether that many bytes are there. Its parser gives a picture
// only once it holds all of the size that the header states, as the codec's own table gives it for the header's
// compression ID.
bool HoldsStatedSize(AVCodecID inCodec, const AVPacket& inPacket)
{
    const ffmpeg::ParserContext parser(av_parser_init(inCodec));
    if (!parser || !inPacket.data || inPacket.size <= 0)
        return false;
    const ffmpeg::CodecContext context(ffmpeg::Allocated(avcodec_alloc_context3(nullptr)));
    uint8_t* picture = nullptr;
    int pictureSize = 0;
    av_parser_parse2(parser.get(), context.get(), &picture, &pictureSize, inPacket.data, inPacket.size, AV_NOPTS_VALUE,
                     AV_NOPTS_VALUE, 0);
    return pictureSize == inPacket.size;
}

// The partitions that the random index pack lists, by their offsets; none where it is not whole at the end.
std::vector<int64_t> ReadRandomIndex(const LocalFile& inFile, int64_t inRunIn)
{
    const int64_t size = inFile.GetSize();
    const Bytes tail = ReadExactly(inFile, size - 4, 4);
    if (tail.empty())
        return {};
    const int64_t packSize = AV_RB32(tail.data());
    const std::optional<Element> pack =
        packSize <= size - inRunIn ? ReadElement(inFile, size - packSize) : std::nullopt;
    if (!pack || !pack->IsPack(kRandomIndexPack) || pack->End() != size || pack->length < 4 ||
        (pack->length - 4) % kRandomIndexEntry || pack->length / kRandomIndexEntry > kMaxRandomIndexEntries)
        return {};
    const Bytes entries = ReadExactly(inFile, pack->value, pack->length - 4);
    std::vector<int64_t> partitions;
    for (size_t at = 0; at + kRandomIndexEntry <= entries.size(); at += kRandomIndexEntry) {
        const uint64_t offset = AV_RB64(entries.data() + at + 4);
        if (offset >= static_cast<uint64_t>(size - inRunIn))
            return {};
        partitions.push_back(static_cast<int64_t>(offset));
    }
    return partitions;
}

// The last entry of the random index pack at the end, where there is one.
std::optional<int64_t> FindFooterFromTheEnd(const LocalFile& inFile, int64_t inRunIn)
{
    const std::vector<int64_t> partitions = ReadRandomIndex(inFile, inRunIn);
    return partitions.empty() ? std::nullopt : std::optional(partitions.back());
}

// A writer that can go back closes the header partition once it has finished, and writes there where the footer
// partition starts; one that cannot leaves it open, and may still write a footer. The footer partition holds no
// essence: from its pack, its elements chain to the end of the file, perhaps through a random index pack whose last
// entry points back at it. Index table segments in the footer, or in partitions that the random index pack lists,
// let a demuxer find where each picture lies.
class MXFEnd : public ContainerEnd {
public:
    explicit MXFEnd(const LocalFile& inFile, const Container* inContainer = nullptr) : mFile(inFile)
    {
        // Of these codecs, each picture's header states its size.
        for (const AVStream* stream : inContainer ? inContainer->GetStreams() : std::span<AVStream*>()) {
            if (stream->codecpar->codec_id == AV_CODEC_ID_DNXHD)
                mStatesSize.emplace(stream->index, stream->codecpar->codec_id);
        }
        const std::optional<int64_t> runIn = FindHeaderPartition(mFile);
        if (!runIn)
            return;
        const std::optional<Partition> header = ReadPartition(mFile, *runIn);
        if (!header || header->element.key[13] != kHeaderPartition)
            return;
        const std::optional<Element> picture = FindFirstPicture(header->element.End());
        mIsFrameWrapped = picture && HasElementsOfTheirOwn(*picture);
        mCutsAnElement = picture && !mIsFrameWrapped && ReachesPastTheEnd(*picture);

        // Compared as it is stated, before it is taken for an offset.
        if (header->footer >= static_cast<uint64_t>(mFile.GetSize() - *runIn))
            return;
        const std::optional<int64_t> stated = header->footer > 0 ? std::optional(static_cast<int64_t>(header->footer))
                                                                 : FindFooterFromTheEnd(mFile, *runIn);
        if (!stated)
            return;
        const std::optional<Partition> footer = ReadPartition(mFile, *runIn + *stated);
        if (!footer || footer->element.key[13] != kFooterPartition || footer->offset != static_cast<uint64_t>(*stated))
            return;
        bool holdsIndex = false;
        if (!ChainsToTheEnd(*footer, *runIn, *stated, holdsIndex))
            return;
        mStatesIndex = holdsIndex || ListsAPartitionWithIndex(*runIn);
        mIsFinished = header->status == kClosedAndComplete && header->footer == static_cast<uint64_t>(*stated);
    }

    bool ProvesWriterFinished() const override { return mIsFinished; }

    // Where each picture has an element of its own, the demuxer makes a packet of each, from its key.
    bool KnowsCutPackets() const override { return mIsFrameWrapped; }

    // Where all pictures are in one element, the demuxer's last packet ends where the file does, and the element
    // beyond it. Such a packet holds all of a picture where the cut came right after it, which the picture's own header
    // shows where it states the picture's size.
    bool StatesCutOff(const AVPacket& inPacket) const override
    {
        if (inPacket.pos < 0 || inPacket.pos + inPacket.size + kMaxHeadSize < mFile.GetSize())
            return false;
        if (!mIsFrameWrapped) {
            if (!mCutsAnElement || inPacket.pos + inPacket.size < mFile.GetSize())
                return false;
            const auto sized = mStatesSize.find(inPacket.stream_index);
            return inPacket.pos + inPacket.size > mFile.GetSize() || sized == mStatesSize.end() ||
                   !HoldsStatedSize(sized->second, inPacket);
        }
        const std::optional<Element> element = ReadElement(mFile, inPacket.pos);
        return element && element->End() > mFile.GetSize();
    }

    // Whether the footer, or a partition that the random index pack lists, holds an index that the demuxer finds.
    bool StatesIndex() const { return mStatesIndex; }

    // Where it knows no index, the demuxer reads the rest of such an element at once, for a parser to find the
    // pictures in, and where it knows one, what is left of a picture comes from the parser all the same, unmarked.
    bool MarksCutPacket([[maybe_unused]] const AVPacket& inPacket) const override { return !mCutsAnElement; }

private:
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
                return !element->IsPack(kRandomIndexPack) || FindFooterFromTheEnd(mFile, inRunIn) == inOffset;
            if (element->End() > mFile.GetSize() || (count > 0 && element->IsPartition()))
                return false;
            outHoldsIndex |= StartsWith(element->key, kIndexSegmentKey);
            element = ReadElement(mFile, element->End());
        }
        return false;
    }

    bool ListsAPartitionWithIndex(int64_t inRunIn) const
    {
        return std::ranges::any_of(ReadRandomIndex(mFile, inRunIn), [&](int64_t inOffset) {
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

    const LocalFile& mFile;
    bool mIsFinished = false;
    bool mStatesIndex = false;
    bool mIsFrameWrapped = false;
    bool mCutsAnElement = false;
    // By stream index, the codec of each picture stream whose pictures state their sizes.
    std::map<int, AVCodecID> mStatesSize;
};

} // namespace

std::unique_ptr<const ContainerEnd> MakeMXFEnd(const LocalFile& inFile, const Container* inContainer)
{
    return std::make_unique<MXFEnd>(inFile, inContainer);
}

bool StatesMXFIndex(const LocalFile& inFile)
{
    return MXFEnd(inFile).StatesIndex();
}

} // namespace vantrel::ends

namespace vantrel {
namespace {

using namespace mxf;

// Whether the bytes at inAt, up to the end of the file, start a pack of the kind, as a head that a cut went through
// does, but for the registry's version.
bool StartsPack(const LocalFile& inFile, int64_t inAt, uint8_t inKind)
{
    const ends::Bytes head = ends::ReadExactly(inFile, inAt, std::min(kMaxHeadSize, inFile.GetSize() - inAt));
    for (size_t index = 0; index < head.size() && index <= kPackKey.size(); ++index) {
        if (index != 7 && head[index] != (index < kPackKey.size() ? kPackKey[index] : inKind))
            return false;
    }
    return !head.empty();
}

} // namespace

// The footer starts where the header says, with a partition pack that states its own offset, and its header
// metadata and index follow the pack for as many bytes as it counts; after them may come the random index pack.
std::optional<int64_t> FindEndOfCutFooter(const LocalFile& inFile)
{
    const int64_t size = inFile.GetSize();
    const std::optional<int64_t> runIn = FindHeaderPartition(inFile);
    const std::optional<Partition> header = runIn ? ReadPartition(inFile, *runIn) : std::nullopt;
    // Compared as it is stated, before it is taken for an offset.
    if (!header || header->Kind() != kHeaderPartition || header->footer == 0 ||
        header->footer >= static_cast<uint64_t>(size - *runIn))
        return std::nullopt;
    const int64_t start = *runIn + static_cast<int64_t>(header->footer);
    if (ends::FindFooterFromTheEnd(inFile, *runIn) == static_cast<int64_t>(header->footer) ||
        !StartsPack(inFile, start, kFooterPartition))
        return std::nullopt;
    const std::optional<Element> pack = ReadElement(inFile, start);
    if (!pack || pack->End() > size)
        return start;
    const std::optional<Partition> footer = ReadPartition(inFile, start);
    if (!footer || footer->offset != header->footer)
        return std::nullopt;
    const auto room = static_cast<uint64_t>(size - pack->End());
    if (footer->headerBytes > room || footer->indexBytes > room - footer->headerBytes)
        return start;

    // A writer may count neither, so the elements that follow are stepped over too.
    constexpr int kMaxFooterElements = 1 << 14;
    int64_t at = pack->End();
    for (int count = 0; count < kMaxFooterElements && at < size; ++count) {
        if (StartsPack(inFile, at, kRandomIndexPack)) {
            const std::optional<Element> index = ReadElement(inFile, at);
            return !index || index->End() > size ? std::optional(at) : std::nullopt;
        }
        const std::optional<Element> element = ReadElement(inFile, at);
        if (!element)
            return size - at < kMaxHeadSize ? std::optional(start) : std::nullopt;
        if (element->IsPartition())
            return std::nullopt;
        if (element->End() > size)
            return start;
        at = element->End();
    }
    return std::nullopt;
}

} // namespace vantrel
