#include "libs/medialink/file/places/Kinds.h"
#include "libs/medialink/file/places/PictureKinds.h"

#include "libs/medialink/file/ends/Kinds.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <climits>
#include <optional>

namespace vantrel::places {
namespace {

using ends::Bytes;
using ends::ReadExactly;

// A chunk is a code, the size of its data, little-endian, and the data, padded to an even size. A list (RIFF, LIST)
// names its kind after the size and holds chunks. A stream's chunk is coded by the stream's number in two decimal
// digits and two letters for the kind of data. The demuxer's packet starts at the data.
constexpr int64_t kChunkHead = 8;
constexpr int64_t kListHead = 12;
constexpr size_t kMaxStreams = 100;
// A file is a first RIFF part, then AVIX parts, each with its movi list, past 1 GB. Their heads are few.
constexpr int kMaxParts = 1 << 12;
constexpr int kMaxChunksBeforeMovi = 1 << 10;
// How many chunk heads one call reads at most, so that a seek learns only as far as it needs.
constexpr int kHeadsPerCall = 4096;

// Of a stream's header (strh): its kind, and dwSampleSize. Of a sound's format (strf): nBlockAlign.
constexpr int64_t kStreamHeaderBytes = 48;
constexpr int64_t kSampleSizeOffset = 44;
constexpr int64_t kSoundFormatBytes = 14;
constexpr int64_t kBlockAlignOffset = 12;

// OpenDML: a stream's header may hold a super index (indx) that lists standard indexes (ix##) written along the way,
// each listing the chunks of that stream in one part. Both start with wLongsPerEntry, bIndexSubType, bIndexType,
// nEntriesInUse and dwChunkId; a standard index's qwBaseOffset follows.
constexpr int64_t kIndexHead = 24;
constexpr int64_t kBaseOffset = 12;
constexpr uint8_t kIndexOfIndexes = 0;
constexpr uint8_t kIndexOfChunks = 1;
constexpr int kSuperEntryLongs = 4; // qwOffset of the ix## chunk's head, dwSize of all of it, dwDuration
constexpr int kChunkEntryLongs = 2; // dwOffset of the data from the base, dwSize with the top bit set for a delta
constexpr uint32_t kDeltaFrame = 0x80000000u;
constexpr int64_t kMaxSuperEntries = 1 << 16;
constexpr int64_t kMaxChunkEntries = 1 << 22;

// As far as the demuxer looks for the kind of an MPEG-4 picture.
constexpr int64_t kPictureKindBytes = 256;

constexpr uint32_t Code(const char (&inText)[5])
{
    return static_cast<uint32_t>(inText[0]) | static_cast<uint32_t>(inText[1]) << 8 |
           static_cast<uint32_t>(inText[2]) << 16 | static_cast<uint32_t>(inText[3]) << 24;
}

bool IsCode(uint32_t inCode)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int character = static_cast<int>(inCode >> shift & 0xff);
        if (!av_isgraph(character) && character != ' ')
            return false;
    }
    return true;
}

// The stream of a chunk that the demuxer makes a packet of, or none. It passes over the stream's own index chunks
// (##ix) and palette changes (##pc).
std::optional<int> StreamOfChunk(uint32_t inCode, size_t inStreams)
{
    const auto byte = [&](int inIndex) { return static_cast<int>(inCode >> 8 * inIndex & 0xff); };
    if (!av_isdigit(byte(0)) || !av_isdigit(byte(1)) || !av_isgraph(byte(2)) || !av_isgraph(byte(3)))
        return std::nullopt;
    const int stream = (byte(0) - '0') * 10 + byte(1) - '0';
    const bool isIndex = byte(2) == 'i' && byte(3) == 'x';
    const bool isPalette = byte(2) == 'p' && byte(3) == 'c';
    if (static_cast<size_t>(stream) >= inStreams || isIndex || isPalette)
        return std::nullopt;
    return stream;
}

struct Head {
    uint32_t code = 0;
    int64_t size = 0;  // as stated, below 2^32
    uint32_t kind = 0; // of a list
};

// The chunk's head at an offset, and a list's kind where the file holds it.
std::optional<Head> ReadHead(const LocalFile& inFile, int64_t inOffset)
{
    const Bytes bytes = ReadExactly(inFile, inOffset, std::min(kListHead, inFile.GetSize() - inOffset));
    if (bytes.size() < kChunkHead)
        return std::nullopt;
    return Head{AV_RL32(bytes.data()), AV_RL32(bytes.data() + 4),
                bytes.size() == kListHead ? AV_RL32(bytes.data() + 8) : 0};
}

int64_t EndOfChunk(int64_t inOffset, const Head& inHead)
{
    return inOffset + kChunkHead + inHead.size + (inHead.size & 1);
}

// Where a list ends, or the file's end where it states no size (as one written while recording does until it is
// closed) or one past the file.
int64_t EndOfList(int64_t inOffset, const Head& inHead, int64_t inFileSize)
{
    const int64_t end = EndOfChunk(inOffset, inHead);
    return inHead.size == 0 || end > inFileSize ? inFileSize : end;
}

struct Part {
    int64_t start = 0;     // the RIFF's head
    int64_t moviStart = 0; // the first chunk in its movi list
    int64_t moviEnd = 0;
    int64_t end = 0;
    bool isOpen = false; // it states no size, or one past the file
};

struct IndexChunk {
    int64_t offset = 0; // of its head
    int64_t size = 0;   // of all of it
};

// What the demuxer counts of a stream, from the file's start, to stamp its packets.
struct Stream {
    bool isVideo = false;
    // From the bytes before a packet in these, for sound whose chunks the demuxer splits.
    int64_t sampleSize = 0;
    // Else each chunk of sound takes its size in these, rounded up; else one tick.
    int64_t blockAlign = 0;
    // Whether every packet is a keyframe, as the demuxer marks them, whatever an index states.
    bool isIntraOnly = true;
    // Else whether a picture that no index states is a keyframe by its own first bytes (MPEG-4 part 2).
    bool readsPictureKind = false;
    // Else how the demuxer's parser flags a picture that no index states from its own first bytes.
    Pictures pictures = Pictures::kAllKeys;
    std::vector<IndexChunk> index; // from the super index
    int64_t count = 0;

    int64_t GetStamp() const { return sampleSize > 0 ? count / sampleSize : count; }
    int64_t GetDuration(int64_t inSize) const
    {
        if (sampleSize > 0)
            return inSize;
        return blockAlign > 0 ? (inSize + blockAlign - 1) / blockAlign : 1;
    }
};

// What MoveTo gives the demuxer's own index for a place: the count of the stream before it, and the size of the chunk's
// data that the file holds. Where the demuxer takes the file for one whose streams lie apart, it reads by its index
// rather than by the chunks' heads, and reads each entry's size as the packet: one of no size it gives, empty, again
// and again.
struct Counted {
    int64_t position = 0;
    int64_t count = 0;
    int64_t size = 0;
};

struct Layout {
    std::vector<Part> parts;
    // Beyond which the demuxer takes no chunk's head for one: the file's end, or where the first part says it ends
    // where that lies beyond (the first part of a file cut short).
    int64_t chunkLimit = 0;
    int64_t headerStart = 0; // of the chunks in the hdrl list
    int64_t headerEnd = 0;
    bool hasLegacyIndex = false; // idx1
};

std::optional<Layout> ReadLayout(const LocalFile& inFile)
{
    const int64_t fileSize = inFile.GetSize();
    const auto riff = ReadHead(inFile, 0);
    if (!riff || riff->code != Code("RIFF") || riff->kind != Code("AVI "))
        return std::nullopt;
    Layout layout;
    const int64_t statedEnd = kChunkHead + riff->size;
    layout.chunkLimit = fileSize >= statedEnd ? fileSize : riff->size == 0 ? INT64_MAX : statedEnd;
    Part first{0, 0, 0, EndOfList(0, *riff, fileSize), riff->size == 0 || kChunkHead + riff->size > fileSize};
    int64_t offset = kListHead;
    for (int chunks = 0; chunks < kMaxChunksBeforeMovi && offset + kChunkHead <= first.end; ++chunks) {
        const auto head = ReadHead(inFile, offset);
        if (!head)
            break;
        const bool isList = head->code == Code("LIST");
        const int64_t end = isList ? EndOfList(offset, *head, fileSize) : EndOfChunk(offset, *head);
        if (isList && head->kind == Code("hdrl")) {
            layout.headerStart = offset + kListHead;
            layout.headerEnd = end;
        } else if (isList && head->kind == Code("movi")) {
            first.moviStart = offset + kListHead;
            first.moviEnd = std::min(end, first.end);
        } else if (head->code == Code("idx1")) {
            layout.hasLegacyIndex = first.moviStart > 0;
        }
        offset = end;
    }
    if (first.moviStart == 0 || layout.headerStart == 0)
        return std::nullopt;
    layout.parts.push_back(first);

    // The parts after it, while each states where it ends.
    while (!layout.parts.back().isOpen && std::ssize(layout.parts) < kMaxParts) {
        const int64_t start = layout.parts.back().end;
        const auto part = ReadHead(inFile, start);
        const auto movi = part ? ReadHead(inFile, start + kListHead) : std::nullopt;
        if (!movi || part->code != Code("RIFF") || part->kind != Code("AVIX") || movi->code != Code("LIST") ||
            movi->kind != Code("movi"))
            break;
        const int64_t end = EndOfList(start, *part, fileSize);
        layout.parts.push_back({start, start + 2 * kListHead,
                                std::min(EndOfList(start + kListHead, *movi, fileSize), end), end,
                                part->size == 0 || start + kChunkHead + part->size > fileSize});
    }
    return layout;
}

// The standard indexes that a stream's super index lists, all within the file; none where any is not.
std::vector<IndexChunk> ReadSuperIndex(const LocalFile& inFile, int64_t inOffset, int64_t inSize)
{
    const Bytes head = ReadExactly(inFile, inOffset, kIndexHead);
    if (head.empty() || inSize < kIndexHead || AV_RL16(head.data()) != kSuperEntryLongs || head[3] != kIndexOfIndexes)
        return {};
    const uint32_t count = AV_RL32(head.data() + 4);
    if (count > kMaxSuperEntries || count * kSuperEntryLongs * 4 > inSize - kIndexHead)
        return {};
    const Bytes entries = ReadExactly(inFile, inOffset + kIndexHead, count * kSuperEntryLongs * 4);
    const auto fileSize = static_cast<uint64_t>(inFile.GetSize());
    std::vector<IndexChunk> chunks;
    for (size_t at = 0; at < entries.size(); at += kSuperEntryLongs * 4) {
        const uint64_t offset = AV_RL64(entries.data() + at);
        const uint32_t size = AV_RL32(entries.data() + at + 8);
        if (offset > fileSize || size > fileSize - offset || size < kChunkHead + kIndexHead)
            return {};
        chunks.push_back({static_cast<int64_t>(offset), size});
    }
    return chunks;
}

// Whether each stream's super index lists a standard index in the part, which has ended.
bool IsStated(const Part& inPart, const std::vector<Stream>& inStreams)
{
    return !inPart.isOpen && std::ranges::all_of(inStreams, [&](const Stream& inStream) {
        return std::ranges::any_of(inStream.index, [&](const IndexChunk& inChunk) {
            return inChunk.offset >= inPart.start && inChunk.offset < inPart.end;
        });
    });
}

class AVIPlaces : public PlaceFinder {
public:
    // inStatedParts: how many parts from the first each stream's standard indexes state.
    AVIPlaces(const LocalFile& inFile, std::vector<Stream> inStreams, const Layout& inLayout, int inStatedParts)
        : mFile(inFile), mStreams(std::move(inStreams)), mParts(inLayout.parts), mChunkLimit(inLayout.chunkLimit),
          mCounted(mStreams.size()), mStatedParts(inStatedParts)
    {
        if (mStatedParts == 0)
            StartStepping(0);
    }

    bool FindMore(std::vector<Place>& ioPlaces) override
    {
        if (mIsStepping)
            return Step(ioPlaces);
        // Part by part as their indexes state, until one does not hold; from there on, over the chunks' heads.
        if (ReadStatedPart(mParts[mNextPart], ioPlaces) && ++mNextPart < mStatedParts)
            return true;
        StartStepping(mNextPart);
        return !mIsDone;
    }

    bool MoveTo(Container& ioContainer, const Place& inPlace, std::span<const Place> inKnown) const override
    {
        const std::span<AVStream*> streams = ioContainer.GetStreams();
        const Counted* target = Find(inPlace);
        if (streams.size() != mStreams.size() || !target)
            return false;
        // Every stream's, as the demuxer starts where the first of them needs for that time, and counts on from its
        // own index for each of them.
        for (const Place& place : inKnown) {
            if (const Counted* counted = Find(place))
                av_add_index_entry(streams[place.stream], place.position - kChunkHead, counted->count,
                                   static_cast<int>(std::min<int64_t>(counted->size, INT_MAX)), 0,
                                   place.isKeyframe ? AVINDEX_KEYFRAME : 0);
        }
        const int64_t unit = std::max<int64_t>(mStreams[inPlace.stream].sampleSize, 1);
        const int flags = AVSEEK_FLAG_BACKWARD | (inPlace.isKeyframe ? 0 : AVSEEK_FLAG_ANY);
        return av_seek_frame(&*ioContainer, inPlace.stream, (target->count + unit - 1) / unit, flags) >= 0;
    }

private:
    struct Stated {
        int stream = 0;
        int64_t position = 0;
        int64_t size = 0;
        bool isKeyframe = false;
    };

    // The chunks that the standard indexes of a part list, in the file's order; nothing where any does not hold.
    bool ReadStatedPart(const Part& inPart, std::vector<Place>& ioPlaces)
    {
        std::vector<Stated> stated;
        for (size_t stream = 0; stream < mStreams.size(); ++stream) {
            for (const IndexChunk& chunk : mStreams[stream].index) {
                if (chunk.offset >= inPart.start && chunk.offset < inPart.end &&
                    !ReadIndexChunk(chunk, static_cast<int>(stream), inPart, stated))
                    return false;
            }
        }
        std::ranges::sort(stated, {}, &Stated::position);
        if (std::ranges::adjacent_find(stated, {}, &Stated::position) != stated.end())
            return false;
        for (const Stated& chunk : stated)
            Learn(chunk.stream, chunk.position, chunk.size, chunk.isKeyframe || mStreams[chunk.stream].isIntraOnly,
                  ioPlaces);
        return true;
    }

    bool ReadIndexChunk(const IndexChunk& inChunk, int inStream, const Part& inPart,
                        std::vector<Stated>& ioStated) const
    {
        const Bytes bytes = ReadExactly(mFile, inChunk.offset, inChunk.size);
        if (bytes.size() < kChunkHead + kIndexHead)
            return false;
        const char digits[2] = {static_cast<char>('0' + inStream / 10), static_cast<char>('0' + inStream % 10)};
        const bool isOwn = (bytes[0] == 'i' && bytes[1] == 'x' && bytes[2] == digits[0] && bytes[3] == digits[1]) ||
                           (bytes[0] == digits[0] && bytes[1] == digits[1] && bytes[2] == 'i' && bytes[3] == 'x');
        const uint8_t* head = bytes.data() + kChunkHead;
        const uint32_t count = AV_RL32(head + 4);
        if (!isOwn || AV_RL16(head) != kChunkEntryLongs || head[3] != kIndexOfChunks || count > kMaxChunkEntries ||
            count * kChunkEntryLongs * 4 > bytes.size() - kChunkHead - kIndexHead)
            return false;
        const uint64_t base = AV_RL64(head + kBaseOffset);
        const auto partEnd = static_cast<uint64_t>(inPart.end);
        if (base > partEnd)
            return false;
        for (uint32_t entry = 0; entry < count; ++entry) {
            const uint8_t* at = head + kIndexHead + entry * kChunkEntryLongs * 4;
            const uint64_t offset = AV_RL32(at);
            const uint32_t size = AV_RL32(at + 4);
            const uint64_t length = size & ~kDeltaFrame;
            if (offset > partEnd - base || length > partEnd - base - offset ||
                base + offset < static_cast<uint64_t>(inPart.moviStart + kChunkHead))
                return false;
            ioStated.push_back(
                {inStream, static_cast<int64_t>(base + offset), static_cast<int64_t>(length), !(size & kDeltaFrame)});
        }
        return true;
    }

    void StartStepping(int inPart)
    {
        mIsStepping = true;
        mEnds.clear();
        if (inPart >= std::ssize(mParts)) {
            mIsDone = true;
            return;
        }
        const Part& part = mParts[inPart];
        if (inPart == 0) {
            mAt = part.moviStart;
            mEnds = {part.end, part.moviEnd};
        } else {
            mAt = part.start;
        }
    }

    // Reads the heads of the chunks from where it is, and enters the lists that hold packets.
    bool Step(std::vector<Place>& ioPlaces)
    {
        const int64_t fileSize = mFile.GetSize();
        for (int heads = 0; heads < kHeadsPerCall && !mIsDone; ++heads) {
            while (!mEnds.empty() && mAt + kChunkHead > mEnds.back()) {
                mAt = std::max(mAt, mEnds.back());
                mEnds.pop_back();
            }
            const auto head = mAt + kChunkHead <= fileSize ? ReadHead(mFile, mAt) : std::nullopt;
            if (!head) {
                mIsDone = true;
                break;
            }
            const int64_t data = mAt + kChunkHead;
            const int64_t end = data + head->size + (head->size & 1);
            if (const auto stream = StreamOfChunk(head->code, mStreams.size())) {
                // The demuxer gives what there is of the chunk that a cut went through, unless it lies past where the
                // file ought to end; then it looks for a chunk's head in the data that follows.
                if (mAt + kChunkHead - 1 + head->size > mChunkLimit) {
                    mIsDone = true;
                    break;
                }
                if (data < fileSize)
                    Learn(*stream, data, head->size, ReadsAsKeyframe(*stream, data, head->size), ioPlaces);
                mIsDone = end > fileSize;
                mAt = end;
                continue;
            }
            const bool isPacketList =
                head->code == Code("LIST") && (head->kind == Code("movi") || head->kind == Code("rec "));
            const bool isPart = head->code == Code("RIFF") && head->kind == Code("AVIX") && mEnds.empty();
            if (isPacketList || isPart) {
                mEnds.push_back(EndOfList(mAt, *head, fileSize));
                mAt += kListHead;
                continue;
            }
            // Anything else is passed over; what is not a chunk's head at all ends what can be known.
            mIsDone = !IsCode(head->code) || end > fileSize;
            mAt = end;
        }
        return !mIsDone;
    }

    bool ReadsAsKeyframe(int inStream, int64_t inData, int64_t inSize) const
    {
        const Stream& stream = mStreams[inStream];
        if (stream.pictures != Pictures::kAllKeys) {
            return ReadsAsKeyPicture(stream.pictures, std::min(inSize, mFile.GetSize() - inData),
                                     [&](int64_t inCount) { return ReadExactly(mFile, inData, inCount); });
        }
        if (!stream.readsPictureKind)
            return true;
        // The picture's kind is the top two bits after its start code: 0 for one coded on its own.
        const Bytes bytes = ReadExactly(mFile, inData, std::min({inSize, kPictureKindBytes, mFile.GetSize() - inData}));
        for (size_t at = 0; at + 4 < bytes.size(); ++at) {
            if (bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 1 && bytes[at + 3] == 0xb6)
                return (bytes[at + 4] & 0xc0) == 0;
        }
        return true;
    }

    void Learn(int inStream, int64_t inData, int64_t inSize, bool inIsKeyframe, std::vector<Place>& ioPlaces)
    {
        Stream& stream = mStreams[inStream];
        // An empty chunk is a picture that was dropped. The demuxer makes no packet of it, but counts it.
        if (inSize > 0) {
            ioPlaces.push_back({inStream, inData, stream.GetStamp(), inIsKeyframe});
            mCounted[inStream].push_back({inData, stream.count, std::min(inSize, mFile.GetSize() - inData)});
        }
        stream.count += stream.GetDuration(inSize);
    }

    const Counted* Find(const Place& inPlace) const
    {
        if (inPlace.stream < 0 || static_cast<size_t>(inPlace.stream) >= mCounted.size())
            return nullptr;
        const std::vector<Counted>& counted = mCounted[inPlace.stream];
        const auto found = std::ranges::lower_bound(counted, inPlace.position, {}, &Counted::position);
        return found != counted.end() && found->position == inPlace.position ? &*found : nullptr;
    }

    const LocalFile& mFile;
    std::vector<Stream> mStreams;
    const std::vector<Part> mParts;
    const int64_t mChunkLimit;
    std::vector<std::vector<Counted>> mCounted;
    const int mStatedParts;
    int mNextPart = 0;
    bool mIsStepping = false;
    bool mIsDone = false;
    int64_t mAt = 0;
    std::vector<int64_t> mEnds; // of the lists that it is in, innermost last
};

} // namespace

std::unique_ptr<PlaceFinder> MakeAVIPlaces(const Container& inContainer, const LocalFile& inFile)
{
    const std::span<AVStream*> avStreams = inContainer.GetStreams();
    if (!inContainer.Is("avi") || avStreams.empty() || avStreams.size() > kMaxStreams)
        return nullptr;
    const auto layout = ReadLayout(inFile);
    if (!layout)
        return nullptr;

    // Each stream's list in the header: strh, strf and perhaps indx.
    std::vector<Stream> streams;
    for (int64_t offset = layout->headerStart; offset + kChunkHead <= layout->headerEnd;) {
        const auto list = ReadHead(inFile, offset);
        if (!list)
            return nullptr;
        const int64_t listEnd = list->code == Code("LIST")
                                    ? std::min(EndOfList(offset, *list, inFile.GetSize()), layout->headerEnd)
                                    : EndOfChunk(offset, *list);
        if (list->code == Code("LIST") && list->kind == Code("strl")) {
            if (streams.size() == avStreams.size())
                return nullptr;
            const AVCodecParameters& codec = *avStreams[streams.size()]->codecpar;
            Stream& stream = streams.emplace_back();
            uint32_t kind = 0;
            for (int64_t at = offset + kListHead; at + kChunkHead <= listEnd;) {
                const auto head = ReadHead(inFile, at);
                if (!head)
                    return nullptr;
                const int64_t data = at + kChunkHead;
                if (head->code == Code("strh") && head->size >= kStreamHeaderBytes) {
                    const Bytes bytes = ReadExactly(inFile, data, kStreamHeaderBytes);
                    if (bytes.empty())
                        return nullptr;
                    kind = AV_RL32(bytes.data());
                    stream.sampleSize = AV_RL32(bytes.data() + kSampleSizeOffset);
                } else if (head->code == Code("strf") && kind == Code("auds") && head->size >= kSoundFormatBytes) {
                    const Bytes bytes = ReadExactly(inFile, data, kSoundFormatBytes);
                    if (bytes.empty())
                        return nullptr;
                    stream.blockAlign = AV_RL16(bytes.data() + kBlockAlignOffset);
                } else if (head->code == Code("indx")) {
                    stream.index = ReadSuperIndex(inFile, data, std::min(head->size, listEnd - data));
                }
                at = EndOfChunk(at, *head);
            }
            stream.isVideo = kind == Code("vids");
            if (stream.isVideo != (codec.codec_type == AVMEDIA_TYPE_VIDEO) ||
                (!stream.isVideo && (kind != Code("auds") || codec.codec_type != AVMEDIA_TYPE_AUDIO)))
                return nullptr;
            if (stream.isVideo) {
                // Of a picture that depends on others, which it is must be read from its own bytes.
                const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec.codec_id);
                stream.isIntraOnly = descriptor && descriptor->props & AV_CODEC_PROP_INTRA_ONLY;
                stream.readsPictureKind = codec.codec_id == AV_CODEC_ID_MPEG4;
                if (!stream.isIntraOnly && !stream.readsPictureKind) {
                    // Of H.264, only units that start codes begin are read here, not those after their sizes, as the
                    // configuration record that names those sizes' length tells.
                    const std::optional<Pictures> pictures = ChoosePictures(codec, false);
                    const bool isSized =
                        codec.codec_id == AV_CODEC_ID_H264 && codec.extradata_size > 0 && codec.extradata[0] == 1;
                    if (!pictures || isSized)
                        return nullptr;
                    stream.pictures = *pictures;
                }
                stream.sampleSize = 0;
            } else if (stream.sampleSize > 0 && stream.blockAlign > 0) {
                // The demuxer takes the block for the sample where they differ.
                stream.sampleSize = stream.blockAlign;
            }
        }
        offset = listEnd;
    }
    if (streams.size() != avStreams.size())
        return nullptr;

    const std::vector<Part>& parts = layout->parts;
    int statedParts = 0;
    while (statedParts < std::ssize(parts) && IsStated(parts[statedParts], streams))
        ++statedParts;
    // The demuxer reads the standard indexes where there are any, else the index after the first part's chunks.
    const bool isWhole = std::ranges::none_of(parts, &Part::isOpen);
    if (isWhole && (statedParts == std::ssize(parts) || (parts.size() == 1 && layout->hasLegacyIndex)))
        return nullptr;
    return std::make_unique<AVIPlaces>(inFile, std::move(streams), *layout, statedParts);
}

} // namespace vantrel::places
