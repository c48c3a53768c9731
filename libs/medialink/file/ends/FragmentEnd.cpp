#include "libs/medialink/file/ends/Kinds.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <bit>
#include <map>

namespace vantrel::ends {
namespace {

// A box starts with its size, big-endian and counting its head, and four letters for its type. A size of 1 puts the
// size in 64 bits after the type; a size of 0 runs the box to the end of what holds it.
constexpr uint64_t kHeadBytes = 8;
constexpr uint64_t kLargeHeadBytes = 16;
// A full box's version and flags come first in what it holds.
constexpr uint64_t kVersionBytes = 4;

constexpr uint32_t TypeOf(const char (&inName)[5])
{
    return uint32_t{static_cast<uint8_t>(inName[0])} << 24 | uint32_t{static_cast<uint8_t>(inName[1])} << 16 |
           uint32_t{static_cast<uint8_t>(inName[2])} << 8 | uint32_t{static_cast<uint8_t>(inName[3])};
}

constexpr uint32_t kMovie = TypeOf("moov");
constexpr uint32_t kMovieExtends = TypeOf("mvex");
constexpr uint32_t kTrackExtends = TypeOf("trex");
constexpr uint32_t kFragment = TypeOf("moof");
constexpr uint32_t kMediaData = TypeOf("mdat");
constexpr uint32_t kTrackFragment = TypeOf("traf");
constexpr uint32_t kFragmentHeader = TypeOf("tfhd");
constexpr uint32_t kTrackRun = TypeOf("trun");
constexpr uint32_t kFragmentIndex = TypeOf("mfra");
constexpr uint32_t kFragmentIndexEnd = TypeOf("mfro");

// Of a track fragment's header.
enum FragmentFlags : uint32_t {
    kHasBaseDataOffset = 0x1,
    kHasSampleDescription = 0x2,
    kHasDefaultDuration = 0x8,
    kHasDefaultSize = 0x10,
    kHasDefaultFlags = 0x20,
    kBaseIsFragment = 0x20000,
};
// Of a track run.
enum RunFlags : uint32_t {
    kHasDataOffset = 0x1,
    kHasFirstSampleFlags = 0x4,
    kHasSampleDuration = 0x100,
    kHasSampleSize = 0x200,
    kHasSampleFlags = 0x400,
    kHasCompositionOffset = 0x800,
    kPerSampleFields = kHasSampleDuration | kHasSampleSize | kHasSampleFlags | kHasCompositionOffset,
};

struct Box {
    uint32_t type = 0;
    uint64_t offset = 0;
    uint64_t headBytes = 0;
    uint64_t size = 0; // with its head
    uint64_t End() const { return offset + size; }
};

// Bytes at places in the file, or in a box that has been read whole.
struct Source {
    const LocalFile* file = nullptr;
    const Bytes* bytes = nullptr;
    uint64_t base = 0; // where those bytes are in the file

    // Only where all of them are there.
    Bytes Read(uint64_t inOffset, uint64_t inCount) const
    {
        if (file)
            return ReadExactly(*file, static_cast<int64_t>(inOffset), static_cast<int64_t>(inCount));
        if (inOffset < base || inOffset - base > bytes->size() || inCount > bytes->size() - (inOffset - base))
            return {};
        const auto from = bytes->begin() + static_cast<ptrdiff_t>(inOffset - base);
        return Bytes(from, from + static_cast<ptrdiff_t>(inCount));
    }
};

// The box whose head starts at inAt, in what ends at inEnd; none where the head is not all there, or states less than
// itself. Its size may reach beyond inEnd, which the caller judges. inEnd lies within the file.
std::optional<Box> ReadBox(const Source& inSource, uint64_t inAt, uint64_t inEnd)
{
    if (inAt > inEnd || inEnd - inAt < kHeadBytes)
        return std::nullopt;
    const Bytes head = inSource.Read(inAt, kHeadBytes);
    if (head.empty())
        return std::nullopt;
    Box box{.type = AV_RB32(head.data() + 4), .offset = inAt, .headBytes = kHeadBytes, .size = AV_RB32(head.data())};
    if (box.size == 1) {
        const Bytes large = inEnd - inAt >= kLargeHeadBytes ? inSource.Read(inAt + kHeadBytes, 8) : Bytes();
        if (large.empty())
            return std::nullopt;
        box.headBytes = kLargeHeadBytes;
        box.size = AV_RB64(large.data());
    } else if (box.size == 0) {
        box.size = inEnd - inAt;
    }
    if (box.size < box.headBytes)
        return std::nullopt;
    return box;
}

// The boxes inside inParent, in their order; none where one of them does not fit in it.
std::optional<std::vector<Box>> ReadChildren(const Source& inSource, const Box& inParent)
{
    std::vector<Box> children;
    const uint64_t end = inParent.End();
    for (uint64_t at = inParent.offset + inParent.headBytes; at < end;) {
        const std::optional<Box> box = ReadBox(inSource, at, end);
        if (!box || box->size > end - at)
            return std::nullopt;
        children.push_back(*box);
        at = box->End();
    }
    return children;
}

// Samples of one track that lie one after another, from a place in the file: each of one size, or each of its own.
struct Run {
    uint32_t track = 0;
    uint64_t start = 0;
    uint32_t count = 0;
    uint32_t size = 0;
    std::vector<uint32_t> sizes;
};

// Where the sample of inTrack that starts at inOffset ends, as the run states it.
std::optional<uint64_t> FindSampleEnd(const Run& inRun, uint32_t inTrack, uint64_t inOffset)
{
    if (inRun.track != inTrack || inOffset < inRun.start)
        return std::nullopt;
    const uint64_t into = inOffset - inRun.start;
    if (inRun.sizes.empty()) {
        if (inRun.size == 0 || into % inRun.size != 0 || into / inRun.size >= inRun.count)
            return std::nullopt;
        return inOffset + inRun.size;
    }
    uint64_t at = 0;
    for (const uint32_t size : inRun.sizes) {
        if (at == into)
            return inOffset + size;
        if (at > into)
            break;
        at += size;
    }
    return std::nullopt;
}

// What the boxes at the top of a file say.
struct Layout {
    bool isFragmented = false;
    // Whether the boxes follow each other to the very end of the file.
    bool endsOnBox = false;
    // Whether one of them states less than its own head, so that what follows cannot be found.
    bool isBroken = false;
    // Whether the file ends inside a box's head, or in a few bytes too short to be a box.
    bool endsInHead = false;
    std::optional<Box> lastBox;                // the one that the file ends in, or the last one
    uint64_t wholeEnd = 0;                     // of the boxes that are all there
    std::vector<Box> fragments;                // those that are all there
    std::map<uint32_t, uint32_t> defaultSizes; // of each track, for its fragments
};

// False where the file holds no fragments.
bool ReadMovie(const LocalFile& inFile, const Box& inMovie, Layout& outLayout)
{
    const Source file{.file = &inFile};
    const std::optional<std::vector<Box>> children = ReadChildren(file, inMovie);
    if (!children)
        return false;
    const auto extends = std::ranges::find(*children, kMovieExtends, &Box::type);
    if (extends == children->end())
        return false;
    outLayout.isFragmented = true;
    const Bytes bytes = ReadExactly(inFile, static_cast<int64_t>(extends->offset), static_cast<int64_t>(extends->size));
    const Source held{.bytes = &bytes, .base = extends->offset};
    for (const Box& box : ReadChildren(held, *extends).value_or(std::vector<Box>())) {
        // Its track, the sample description, duration, size and flags of its samples.
        constexpr uint64_t kTrackExtendsBytes = kVersionBytes + 5 * 4;
        if (box.type != kTrackExtends || box.size - box.headBytes < kTrackExtendsBytes)
            continue;
        const Bytes fields = held.Read(box.offset + box.headBytes + kVersionBytes, kTrackExtendsBytes - kVersionBytes);
        if (!fields.empty())
            outLayout.defaultSizes[AV_RB32(fields.data())] = AV_RB32(fields.data() + 12);
    }
    return true;
}

// Reads the heads of the boxes, and of the movie box what it says of the fragments. The walk stops at the movie box
// of a file that holds no fragments.
Layout ReadLayout(const LocalFile& inFile)
{
    const auto fileSize = static_cast<uint64_t>(std::max<int64_t>(inFile.GetSize(), 0));
    Layout layout;
    const Source file{.file = &inFile};
    uint64_t at = 0;
    while (at < fileSize) {
        const std::optional<Box> box = ReadBox(file, at, fileSize);
        if (!box) {
            layout.isBroken = fileSize - at >= kLargeHeadBytes;
            layout.endsInHead = !layout.isBroken;
            break;
        }
        layout.lastBox = box;
        if (box->size > fileSize - at)
            break;
        if (box->type == kMovie && !ReadMovie(inFile, *box, layout))
            return layout;
        if (box->type == kFragment)
            layout.fragments.push_back(*box);
        at = box->End();
    }
    layout.wholeEnd = at;
    layout.endsOnBox = at == fileSize;
    return layout;
}

// A fragmented file, as recorders write it so that a crash loses little: a movie box that says that fragments follow,
// then fragments, each a box that states where every sample of each track lies and how large it is, and the data that
// they point to, and at the end of a finished file, an index of the fragments. The demuxer gives what there is of a
// sample that a cut went through, and does not mark it.
class FragmentEnd : public ContainerEnd {
public:
    FragmentEnd(const Container& inContainer, const LocalFile& inFile)
        : mFile(inFile), mFileSize(static_cast<uint64_t>(std::max<int64_t>(inFile.GetSize(), 0)))
    {
        for (const AVStream* stream : inContainer.GetStreams())
            mTrackOf.push_back(stream->id);
    }

    // The index of the fragments is written once they are all there: it ends the file, and states its own size last,
    // so that a reader finds its start from the end.
    bool ProvesWriterFinished() const override
    {
        const Layout& layout = GetLayout();
        if (!layout.isFragmented || !layout.endsOnBox || !layout.lastBox || layout.lastBox->type != kFragmentIndex ||
            layout.lastBox->size < kHeadBytes + kLargeHeadBytes)
            return false;
        const Bytes end = ReadExactly(mFile, static_cast<int64_t>(mFileSize - kLargeHeadBytes), kLargeHeadBytes);
        return !end.empty() && AV_RB32(end.data()) == kLargeHeadBytes && AV_RB32(end.data() + 4) == kFragmentIndexEnd &&
               AV_RB32(end.data() + 12) == layout.lastBox->size;
    }

    // Where the last fragment that is all there states every sample's size.
    bool KnowsCutPackets() const override
    {
        const Layout& layout = GetLayout();
        if (!layout.isFragmented || layout.isBroken || layout.fragments.empty())
            return false;
        ReadFragmentsBack(layout.fragments.size() - 1);
        return mIsLastFragmentRead;
    }

    bool StatesCutOff(const AVPacket& inPacket) const override
    {
        if (inPacket.pos < 0 || inPacket.size <= 0 || inPacket.stream_index < 0 ||
            inPacket.stream_index >= std::ssize(mTrackOf) || mTrackOf[inPacket.stream_index] <= 0)
            return false;
        const auto offset = static_cast<uint64_t>(inPacket.pos);
        const auto size = static_cast<uint64_t>(inPacket.size);
        if (offset >= mFileSize || size < mFileSize - offset)
            return false;
        const Layout& layout = GetLayout();
        if (!layout.isFragmented)
            return false;
        const auto track = static_cast<uint32_t>(mTrackOf[inPacket.stream_index]);
        for (size_t unread = layout.fragments.size();; --unread) {
            ReadFragmentsBack(unread);
            for (const Run& run : mRuns) {
                if (const std::optional<uint64_t> end = FindSampleEnd(run, track, offset))
                    return *end > mFileSize && *end - offset >= size;
            }
            if (unread == 0)
                return false;
        }
    }

private:
    const Layout& GetLayout() const
    {
        if (!mLayout)
            mLayout = ReadLayout(mFile);
        return *mLayout;
    }

    // Reads the fragments from the last one back to inFirst, where not yet read.
    void ReadFragmentsBack(size_t inFirst) const
    {
        const Layout& layout = GetLayout();
        const size_t unread = mUnread.value_or(layout.fragments.size());
        for (size_t index = unread; index > inFirst; --index) {
            const bool isRead = ReadFragment(layout.fragments[index - 1], layout);
            if (index == layout.fragments.size())
                mIsLastFragmentRead = isRead;
        }
        mUnread = std::min(unread, inFirst);
    }

    // False where the fragment says what cannot be followed: its runs are then passed over.
    bool ReadFragment(const Box& inFragment, const Layout& inLayout) const
    {
        const Bytes bytes =
            ReadExactly(mFile, static_cast<int64_t>(inFragment.offset), static_cast<int64_t>(inFragment.size));
        if (bytes.empty())
            return false;
        const Source held{.bytes = &bytes, .base = inFragment.offset};
        const std::optional<std::vector<Box>> children = ReadChildren(held, inFragment);
        if (!children)
            return false;
        std::vector<Run> runs;
        // Where the data of a track fragment that states no base starts: after that of the one before it, or at the
        // start of the fragment. None once that lies beyond the file.
        std::optional<uint64_t> implicitBase = inFragment.offset;
        for (const Box& trackFragment : *children) {
            if (trackFragment.type != kTrackFragment)
                continue;
            if (!ReadTrackFragment(held, inFragment, trackFragment, inLayout, implicitBase, runs))
                return false;
        }
        std::ranges::move(runs, std::back_inserter(mRuns));
        return true;
    }

    bool ReadTrackFragment(const Source& inHeld, const Box& inFragment, const Box& inTrackFragment,
                           const Layout& inLayout, std::optional<uint64_t>& ioImplicitBase,
                           std::vector<Run>& outRuns) const
    {
        const std::optional<std::vector<Box>> children = ReadChildren(inHeld, inTrackFragment);
        if (!children || children->empty() || children->front().type != kFragmentHeader)
            return false;
        const Box& header = children->front();
        const Bytes head = inHeld.Read(header.offset + header.headBytes, header.size - header.headBytes);
        constexpr size_t kTrackBytes = kVersionBytes + 4;
        if (head.size() < kTrackBytes)
            return false;
        const uint32_t flags = AV_RB24(head.data() + 1);
        const uint32_t track = AV_RB32(head.data() + kVersionBytes);
        size_t at = kTrackBytes;
        const auto field = [&](uint32_t inFlag, size_t inBytes) -> std::optional<uint64_t> {
            if (!(flags & inFlag) || head.size() - at < inBytes)
                return std::nullopt;
            const uint64_t value = inBytes == 8 ? AV_RB64(head.data() + at) : AV_RB32(head.data() + at);
            at += inBytes;
            return value;
        };
        const size_t fieldsBytes = (flags & kHasBaseDataOffset ? 8 : 0) +
                                   4 * std::popcount(flags & (kHasSampleDescription | kHasDefaultDuration |
                                                              kHasDefaultSize | kHasDefaultFlags));
        if (head.size() - at < fieldsBytes)
            return false;
        const std::optional<uint64_t> stated = field(kHasBaseDataOffset, 8);
        field(kHasSampleDescription, 4);
        field(kHasDefaultDuration, 4);
        std::optional<uint64_t> defaultSize = field(kHasDefaultSize, 4);
        if (!defaultSize) {
            if (const auto trackDefault = inLayout.defaultSizes.find(track);
                trackDefault != inLayout.defaultSizes.end())
                defaultSize = trackDefault->second;
        }
        std::optional<uint64_t> base = stated                    ? stated
                                       : flags & kBaseIsFragment ? std::optional(inFragment.offset)
                                                                 : ioImplicitBase;
        if (base && *base > mFileSize)
            base.reset();

        // The data of a run that states no offset follows that of the run before it.
        std::optional<uint64_t> next = base;
        for (auto box = children->begin() + 1; box != children->end(); ++box) {
            if (box->type != kTrackRun)
                continue;
            if (!ReadRun(inHeld, *box, track, base, defaultSize, next, outRuns))
                return false;
        }
        ioImplicitBase = next;
        return true;
    }

    // ioNext: where the run's data starts, where it states no offset; after it, where its data ends. None where that
    // lies beyond the file, or follows from a base that does.
    bool ReadRun(const Source& inHeld, const Box& inRun, uint32_t inTrack, std::optional<uint64_t> inBase,
                 std::optional<uint64_t> inDefaultSize, std::optional<uint64_t>& ioNext,
                 std::vector<Run>& outRuns) const
    {
        const Bytes bytes = inHeld.Read(inRun.offset + inRun.headBytes, inRun.size - inRun.headBytes);
        constexpr size_t kCountBytes = kVersionBytes + 4;
        if (bytes.size() < kCountBytes)
            return false;
        const uint32_t flags = AV_RB24(bytes.data() + 1);
        const uint32_t count = AV_RB32(bytes.data() + kVersionBytes);
        size_t at = kCountBytes + (flags & kHasDataOffset ? 4 : 0) + (flags & kHasFirstSampleFlags ? 4 : 0);
        const size_t entryBytes = 4 * static_cast<size_t>(std::popcount(flags & kPerSampleFields));
        if (bytes.size() < at || (entryBytes > 0 && count > (bytes.size() - at) / entryBytes))
            return false;
        if (!(flags & kHasSampleSize) && !inDefaultSize)
            return false;

        std::optional<uint64_t> start = ioNext;
        if (flags & kHasDataOffset) {
            const auto offset = static_cast<int32_t>(AV_RB32(bytes.data() + kCountBytes));
            start = inBase;
            if (start && offset < 0 && static_cast<uint64_t>(-int64_t{offset}) > *start)
                return false;
            if (start)
                *start += static_cast<uint64_t>(int64_t{offset});
        }
        Run run{.track = inTrack, .start = start.value_or(0), .count = count};
        // What the samples take in all, where each is of the same size, or each of its own.
        uint64_t total = 0;
        if (flags & kHasSampleSize) {
            const size_t sizeAt = flags & kHasSampleDuration ? 4 : 0;
            run.sizes.reserve(count);
            for (uint32_t sample = 0; sample < count; ++sample, at += entryBytes) {
                run.sizes.push_back(AV_RB32(bytes.data() + at + sizeAt));
                total += run.sizes.back();
            }
        } else {
            run.size = static_cast<uint32_t>(*inDefaultSize);
            total = uint64_t{run.size} * count;
        }
        ioNext.reset();
        if (start && *start <= mFileSize) {
            if (total <= mFileSize - *start)
                ioNext = *start + total;
            if (*start < mFileSize && count > 0)
                outRuns.push_back(std::move(run));
        }
        return true;
    }

    const LocalFile& mFile;
    const uint64_t mFileSize;
    std::vector<int> mTrackOf; // the track that each stream reads, as the demuxer gives its id
    mutable std::optional<Layout> mLayout;
    // The runs of the fragments read so far, from the last back, and how many fragments before them are not.
    mutable std::vector<Run> mRuns;
    mutable std::optional<size_t> mUnread;
    mutable bool mIsLastFragmentRead = false;
};

} // namespace

std::unique_ptr<const ContainerEnd> MakeFragmentEnd(const Container& inContainer, const LocalFile& inFile)
{
    return std::make_unique<FragmentEnd>(inContainer, inFile);
}

} // namespace vantrel::ends

namespace vantrel {

// A box that holds samples keeps those that are all there when it is cut; any other box at the top of the file holds
// none of them, and a fragment's head says where the samples of the data after it lie, which the cut has taken.
std::optional<int64_t> FindEndOfWholeBoxes(const LocalFile& inFile)
{
    using namespace ends;
    const Layout layout = ReadLayout(inFile);
    if (!layout.isFragmented || layout.isBroken || layout.endsOnBox)
        return std::nullopt;
    if (!layout.endsInHead && (!layout.lastBox || layout.lastBox->type == kMediaData))
        return std::nullopt;
    return static_cast<int64_t>(layout.wholeEnd);
}

} // namespace vantrel
