#include "libs/medialink/file/MXFElements.h"
#include "libs/medialink/file/ends/Kinds.h"
#include "libs/medialink/file/places/Kinds.h"
#include "libs/medialink/file/places/PictureKinds.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

#include <algorithm>

namespace vantrel::places {
namespace {

using namespace mxf;

// What one call learns: a few seconds of elements, or a few minutes of units of a constant size.
constexpr int kElementsPerStretch = 1024;
constexpr int64_t kUnitsPerStretch = 4096;
// Read at each head. The first elements of a stretch are read so, as where a few lead to a partition or to the cut;
// a longer walk reads more at each head, which holds the small elements between two pictures and the first bytes of
// the next, so that it takes a few reads of each unit's pages where it would take one of each element.
constexpr int64_t kHeadBlock = 64;
constexpr int kElementsReadAlone = 16;
constexpr int64_t kWalkBlock = 448;
constexpr int kMaxElementsBeforeEssence = 1 << 14;

// The items of a content package's sound, and the element of eight channels of AES3 whose samples the demuxer
// converts: each sample is four bytes for each of the eight channels, after a header of four.
constexpr uint8_t kPackageSoundItem = 0x06;
constexpr uint8_t kAES3Element = 0x10;
constexpr int64_t kAES3Header = 4;
constexpr int64_t kAES3SampleBytes = 8 * 4;
// The label of the essence container that the header partition names, by which D-10 holds only intra pictures.
constexpr std::array<uint8_t, 14> kD10Container = {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01,
                                                   0x01, 0x0d, 0x01, 0x03, 0x01, 0x02, 0x01};
// Of a partition pack's value, where its batch of essence containers starts: after the operational pattern.
constexpr int64_t kEssenceContainersAt = 64 + 16;

// How the demuxer reads one stream from the start: the key of its elements and the stamps that it gives them.
struct Track {
    int stream = 0;
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    Pictures pictures = Pictures::kAllKeys;
    int64_t sampleBytes = 0;
    // Of its first two packets.
    int64_t firstPosition = -1;
    int64_t firstSize = 0;
    int64_t firstStamp = AV_NOPTS_VALUE;
    int64_t firstPresentation = AV_NOPTS_VALUE;
    int64_t secondPosition = -1;
    int64_t secondStamp = AV_NOPTS_VALUE;
    int64_t secondPresentation = AV_NOPTS_VALUE;
    // Of its elements, from the first.
    Key key{};
    int64_t length = 0;
    int64_t end = 0;
    bool isAES3 = false;
    int64_t origin = 0; // the stamp of the first, or 0 where the demuxer stamps none
    int64_t step = 1;   // from one picture's stamp to the next
    int64_t unitSamples = 0;
    int64_t count = 0;    // of the stream's pictures or samples before the next element
    int64_t elements = 0; // before the next
    // Where its element lies in each edit unit, as the index lists the units: in which of the unit's slices, and how
    // far into it.
    size_t slice = 0;
    int64_t delta = 0;

    bool IsVideo() const { return type == AVMEDIA_TYPE_VIDEO; }
    int64_t Stamp() const { return origin + (IsVideo() ? count * step : count); }
};

int64_t StampOf(const ReadPacket& inPacket)
{
    return inPacket.dts != AV_NOPTS_VALUE ? inPacket.dts : inPacket.pts;
}

// The samples of a sound element, as the demuxer counts them; none where it holds no whole number of them.
std::optional<int64_t> CountSamples(const Track& inTrack, const Element& inElement)
{
    if (inTrack.isAES3)
        return inElement.length >= kAES3Header ? std::optional((inElement.length - kAES3Header) / kAES3SampleBytes)
                                               : std::nullopt;
    if (inTrack.sampleBytes <= 0 || inElement.length % inTrack.sampleBytes != 0)
        return std::nullopt;
    return inElement.length / inTrack.sampleBytes;
}

// Whether the header partition's pack names the essence container.
bool NamesContainer(const LocalFile& inFile, const Partition& inHeader, const std::array<uint8_t, 14>& inLabel)
{
    constexpr int64_t kBatchHead = 8;
    if (inHeader.element.length < kEssenceContainersAt + kBatchHead)
        return false;
    const ends::Bytes batch = ends::ReadExactly(inFile, inHeader.element.value + kEssenceContainersAt, kBatchHead);
    if (batch.empty())
        return false;
    const uint64_t count = AV_RB32(batch.data());
    const uint64_t size = AV_RB32(batch.data() + 4);
    const uint64_t room = static_cast<uint64_t>(inHeader.element.length - kEssenceContainersAt - kBatchHead);
    if (size != kKeySize || count > room / kKeySize)
        return false;
    const ends::Bytes labels = ends::ReadExactly(inFile, inHeader.element.value + kEssenceContainersAt + kBatchHead,
                                                 static_cast<int64_t>(count * kKeySize));
    for (size_t at = 0; at + kKeySize <= labels.size(); at += kKeySize) {
        if (StartsWith(std::span(labels).subspan(at), inLabel))
            return true;
    }
    return false;
}

// The constant size of an edit unit that an index table segment in the header partition states for the essence that
// follows it there.
std::optional<int64_t> FindConstantUnit(const LocalFile& inFile, const Partition& inHeader,
                                        std::span<const IndexSegment> inSegments)
{
    for (const IndexSegment& segment : inSegments) {
        if (inHeader.bodySID != 0 && segment.unitBytes > 0 && segment.start == 0 &&
            segment.bodySID == inHeader.bodySID && segment.unitBytes <= static_cast<uint64_t>(inFile.GetSize()))
            return static_cast<int64_t>(segment.unitBytes);
    }
    return std::nullopt;
}

// Takes each stream's key and stamps from its first two packets, as a reader gives them from the file's start. None
// where a stream is not one whose places this finder knows how to find.
std::vector<Track> TakeFirstPackets(const Container& inContainer, std::span<const ReadPacket> inOpening,
                                    bool inIsIntraContainer)
{
    std::vector<Track> tracks;
    for (const AVStream* stream : inContainer.GetStreams()) {
        const AVCodecParameters& codec = *stream->codecpar;
        Track track{.stream = stream->index, .type = codec.codec_type};
        if (track.IsVideo()) {
            const std::optional<Pictures> pictures = ChoosePictures(codec, inIsIntraContainer);
            if (!pictures)
                return {};
            track.pictures = *pictures;
        } else if (track.type == AVMEDIA_TYPE_AUDIO) {
            // The demuxer counts sound in samples.
            if (codec.sample_rate <= 0 || av_cmp_q(stream->time_base, {1, codec.sample_rate}) != 0)
                return {};
            track.sampleBytes = int64_t{av_get_bits_per_sample(codec.codec_id) / 8} * codec.ch_layout.nb_channels;
        } else {
            continue;
        }
        tracks.push_back(track);
    }
    const auto isKnown = [](const Track& inTrack) { return inTrack.secondPosition >= 0; };
    for (const ReadPacket& packet : inOpening) {
        const auto track = std::ranges::find(tracks, packet.stream, &Track::stream);
        if (track == tracks.end() || packet.position < 0)
            continue;
        if (track->firstPosition < 0) {
            track->firstPosition = packet.position;
            track->firstSize = packet.size;
            track->firstStamp = StampOf(packet);
            track->firstPresentation = packet.pts;
        } else if (track->secondPosition < 0) {
            track->secondPosition = packet.position;
            track->secondStamp = StampOf(packet);
            track->secondPresentation = packet.pts;
        }
    }
    if (tracks.empty() || !std::ranges::all_of(tracks, isKnown))
        return {};
    // The first packet after a jump may lack the stamp of decoding, which the demuxer derives from the packets before
    // it. Where it stamps the presentation of every packet, as of sound and of pictures that all start a group, that
    // is the stamp that the places carry, by which a reader puts right the stamps after a jump.
    for (Track& track : tracks) {
        const bool isPresented = track.firstPresentation != AV_NOPTS_VALUE &&
                                 track.secondPresentation != AV_NOPTS_VALUE &&
                                 (!track.IsVideo() || track.pictures == Pictures::kAllKeys);
        if (isPresented) {
            track.firstStamp = track.firstPresentation;
            track.secondStamp = track.secondPresentation;
        }
    }
    return tracks;
}

// Takes the key, the length and the stamps of each stream's first element. False where they are not as this finder
// counts them.
bool LearnElements(const LocalFile& inFile, std::vector<Track>& ioTracks)
{
    for (Track& track : ioTracks) {
        const std::optional<Element> element = ReadElement(inFile, track.firstPosition);
        if (!element || !element->IsEssence() || element->End() > inFile.GetSize())
            return false;
        track.key = element->key;
        track.length = element->length;
        track.end = element->End();
        track.isAES3 = track.key[12] == kPackageSoundItem && track.key[14] == kAES3Element;
        const bool isStamped = track.firstStamp != AV_NOPTS_VALUE && track.secondStamp != AV_NOPTS_VALUE;
        track.origin = isStamped ? track.firstStamp : 0;
        if (track.IsVideo()) {
            track.step = isStamped ? track.secondStamp - track.firstStamp : 1;
            if (track.step <= 0)
                return false;
        } else {
            const std::optional<int64_t> samples = CountSamples(track, *element);
            if (!samples || !isStamped || track.secondStamp - track.firstStamp != *samples)
                return false;
            track.unitSamples = *samples;
        }
    }
    std::ranges::sort(ioTracks, {}, &Track::firstPosition);
    return std::ranges::adjacent_find(ioTracks, {}, &Track::key) == ioTracks.end();
}

// The element that holds the position, stepped to from the start of the essence.
std::optional<Element> FindHoldingElement(const LocalFile& inFile, int64_t inEssence, int64_t inPosition)
{
    std::optional<Element> element = ReadElement(inFile, inEssence);
    for (int count = 0; element && count < kMaxElementsBeforeEssence; ++count) {
        if (element->value <= inPosition && inPosition < element->End())
            return element->IsEssence() ? element : std::nullopt;
        element = ReadElement(inFile, element->End());
    }
    return std::nullopt;
}

// Learns an MXF file's places in the ways that the file states them, as far as each serves: units of a constant size
// that the header's index states, counted, and counted on after each body partition from the offset in the essence
// that its pack states; units that an index table segment lists, where the partitions met so far place them in the
// file; all pictures in one element, each of one size, counted; otherwise the heads of the elements, stepped over one
// by one, reading only the first bytes of a picture, which tell whether it starts a group. Each stream's key and the
// stamps of its first packets are those that the demuxer gives when it reads from the start; after them, the count of
// each stream's pictures and samples stamps the rest, as it does.
class MXFPlaces : public PlaceFinder {
public:
    MXFPlaces(const LocalFile& inFile, std::vector<Track> inTracks, int64_t inEssence)
        : mFile(inFile), mTracks(std::move(inTracks)), mEssence(inEssence), mNext(inEssence), mSteps(inFile, kHeadBlock)
    {}

    // Units of inUnitBytes each from the start of the essence up to inEnd, each stream's element at the same place
    // in each as in the first.
    bool CountUnits(int64_t inUnitBytes, int64_t inEnd)
    {
        const bool isInFirst =
            std::ranges::all_of(mTracks, [&](const Track& inTrack) { return inTrack.end - mEssence <= inUnitBytes; });
        if (!isInFirst)
            return false;
        mUnitBytes = inUnitBytes;
        mUnitsEnd = std::min(inEnd, mFile.GetSize());
        mIsCounting = true;
        return true;
    }

    // All of the one stream's packets in the element, each of the first packet's size.
    void CountPackets(const Element& inElement)
    {
        mClipEnd = std::min(inElement.End(), mFile.GetSize());
        mNext = mTracks.front().firstPosition;
    }

    // The header partition, whose essence the finder starts from, and the index that it holds.
    void MeetHeader(const Partition& inHeader, int64_t inEssence, std::span<const IndexSegment> inSegments)
    {
        mPartitions.push_back({inHeader.element.position, inEssence, inHeader.bodyOffset, inHeader.bodySID});
        TakeIndex(inSegments);
        mIsHeaderIndexed = !mIndexed.empty();
    }

    bool FindMore(std::vector<Place>& ioPlaces) override
    {
        if (mIsDone)
            return false;
        const size_t before = ioPlaces.size();
        if (mClipEnd > 0)
            CountClip(ioPlaces);
        else if (mIsCounting && mNext + mUnitBytes <= mUnitsEnd)
            CountUnits(ioPlaces);
        else if (!std::exchange(mIsHeaderIndexed, false) || !UseIndex(ioPlaces))
            StepOver(ioPlaces);
        return ioPlaces.size() > before || !mIsDone;
    }

    // A jump by bytes to where the element starts, from which the demuxer reads on as from its start, but for the
    // stamps, which it may carry on from before the jump. Inside the one element that holds all pictures, the demuxer
    // finds its way only from the index that it makes of their constant size, by their stamps.
    bool MoveTo(Container& ioContainer, const Place& inPlace, std::span<const Place>) const override
    {
        if (inPlace.position < mEssence || inPlace.position >= ioContainer.GetFileSize())
            return false;
        if (mClipEnd > 0)
            return av_seek_frame(&*ioContainer, inPlace.stream, inPlace.timestamp, AVSEEK_FLAG_BACKWARD) >= 0;
        return av_seek_frame(&*ioContainer, -1, inPlace.position, AVSEEK_FLAG_BYTE) >= 0;
    }

private:
    // A partition that the finder met, where its essence starts, and which part of which essence container it holds.
    struct MetPartition {
        int64_t position = 0;
        int64_t essence = 0;
        uint64_t bodyOffset = 0;
        uint32_t bodySID = 0;
    };

    // An edit unit ahead of those learnt, as an index table segment lists it.
    struct IndexedUnit {
        int64_t number = 0;
        IndexSegment::Entry entry;
    };

    void CountClip(std::vector<Place>& ioPlaces)
    {
        Track& track = mTracks.front();
        for (int64_t count = 0; count < kUnitsPerStretch && mNext < mClipEnd; ++count) {
            ioPlaces.push_back(
                {.stream = track.stream, .position = mNext, .timestamp = track.Stamp(), .isKeyframe = true});
            track.count += track.IsVideo() ? 1 : track.firstSize / track.sampleBytes;
            mNext += track.firstSize;
        }
        mIsDone = mNext >= mClipEnd;
    }

    int64_t PlaceInUnit(const Track& inTrack, int64_t inUnit) const
    {
        return inUnit + inTrack.firstPosition - mEssence;
    }

    enum class Counted { kYes, kMoved, kOtherwise };

    // Whether the elements of the unit of a constant size that starts there are where the count puts them; or else
    // moved, none of the stream's there, as by a partition before them; or there but not as the first unit's.
    Counted IsCountedUnit(int64_t inUnit) const
    {
        Counted counted = Counted::kYes;
        for (const Track& track : mTracks) {
            const std::optional<Element> element = ReadElement(mFile, PlaceInUnit(track, inUnit));
            if (!element || element->key != track.key)
                counted = Counted::kMoved;
            else if (element->length != track.length)
                return Counted::kOtherwise;
        }
        return counted;
    }

    void CountUnits(std::vector<Place>& ioPlaces)
    {
        int64_t units = std::min(kUnitsPerStretch, (mUnitsEnd - mNext) / mUnitBytes);
        // A partition among them moves all that follows it: where the last unit's elements are not where the count
        // puts them, the units up to the partition are counted, the last of them found by halving, and the heads are
        // stepped over from there to the partition's pack, whose offset in the essence resumes the count.
        // Units of other sizes or other elements are stepped over from here on.
        if (const Counted last = IsCountedUnit(mNext + (units - 1) * mUnitBytes); last != Counted::kYes) {
            mIsCounting = false;
            int64_t counted = -1; // the last unit known to be where the count puts it
            for (int64_t uncounted = last == Counted::kMoved ? units - 1 : 0; uncounted - counted > 1;) {
                const int64_t middle = counted + (uncounted - counted) / 2;
                const Counted unit = IsCountedUnit(mNext + middle * mUnitBytes);
                if (unit == Counted::kOtherwise)
                    break;
                (unit == Counted::kYes ? counted : uncounted) = middle;
            }
            if (counted < 0) {
                mUnitBytes = 0;
                StepOver(ioPlaces);
                return;
            }
            units = counted + 1;
        }
        for (int64_t unit = 0; unit < units; ++unit) {
            for (Track& track : mTracks) {
                ioPlaces.push_back({.stream = track.stream,
                                    .position = PlaceInUnit(track, mNext),
                                    .timestamp = track.Stamp(),
                                    .isKeyframe = true});
                track.count += track.IsVideo() ? 1 : track.unitSamples;
                ++track.elements;
            }
            mNext += mUnitBytes;
        }
    }

    void StepOver(std::vector<Place>& ioPlaces)
    {
        for (int count = 0; count < kElementsPerStretch; ++count) {
            const std::optional<Element> element = mSteps.Read(mNext, count < kElementsReadAlone ? 0 : kWalkBlock);
            // The demuxer makes a packet of an element that the end of the file cut, where any of its value is there.
            if (!element || element->value >= mFile.GetSize() || !Learn(*element, ioPlaces) ||
                element->End() >= mFile.GetSize()) {
                mIsDone = true;
                return;
            }
            if (element->IsPartition() && MeetPartition(element->position, ioPlaces))
                return;
            mNext = element->End();
        }
    }

    // Takes what a partition's pack and its index state. True where the finder moved on past the pack, to count units
    // again or to the last unit that the index placed.
    bool MeetPartition(int64_t inAt, std::vector<Place>& ioPlaces)
    {
        const std::optional<Partition> partition = ReadPartition(mFile, inAt);
        const std::optional<int64_t> essence = partition ? partition->FindEssence(mFile) : std::nullopt;
        if (!essence)
            return false;
        mPartitions.push_back({inAt, *essence, partition->bodyOffset, partition->bodySID});
        // Once each stream's place in a unit is known, a segment of units already learnt is not read.
        if (partition->indexBytes > 0)
            TakeIndex(ReadIndexSegments(mFile, *essence - static_cast<int64_t>(partition->indexBytes),
                                        partition->indexBytes,
                                        mHasLayout ? static_cast<uint64_t>(mTracks.front().elements) : 0));
        if (mUnitBytes > 0) {
            // The offset of its essence within the container says which unit starts it.
            const std::optional<int64_t> units = CountLearntUnits();
            if (!units || partition->bodySID == 0 || FindEssenceSID() != partition->bodySID ||
                partition->bodyOffset % static_cast<uint64_t>(mUnitBytes) != 0 ||
                partition->bodyOffset / static_cast<uint64_t>(mUnitBytes) != static_cast<uint64_t>(*units))
                return false;
            mNext = *essence;
            mIsCounting = true;
            return true;
        }
        return UseIndex(ioPlaces);
    }

    // The units whose elements of every stream were learnt; none where some were learnt of one and not of another.
    std::optional<int64_t> CountLearntUnits() const
    {
        const int64_t units = mTracks.front().elements;
        return std::ranges::all_of(mTracks, [&](const Track& inTrack) { return inTrack.elements == units; })
                   ? std::optional(units)
                   : std::nullopt;
    }

    // The essence container of the streams: that of the partition whose essence holds their first elements.
    std::optional<uint32_t> FindEssenceSID() const
    {
        std::optional<uint32_t> sid;
        for (const MetPartition& partition : mPartitions) {
            if (partition.essence > mTracks.front().firstPosition)
                break;
            sid = partition.bodySID;
        }
        return sid != 0 ? sid : std::nullopt;
    }

    // Where a byte of the essence container lies in the file: in the partition of that container whose offset in it is
    // the largest at or below the byte's, where that partition's essence reaches so far, up to the next partition.
    std::optional<int64_t> Locate(uint64_t inOffset) const
    {
        const std::optional<uint32_t> sid = FindEssenceSID();
        // The partitions of a container state rising offsets in it, in the file's order.
        std::optional<size_t> holder;
        for (size_t index = mPartitions.size(); sid && !holder && index-- > 0;) {
            if (mPartitions[index].bodySID == *sid && mPartitions[index].bodyOffset <= inOffset)
                holder = index;
        }
        if (!holder)
            return std::nullopt;
        const MetPartition& partition = mPartitions[*holder];
        const uint64_t within = inOffset - partition.bodyOffset;
        if (within >= static_cast<uint64_t>(mFile.GetSize() - partition.essence))
            return std::nullopt;
        const int64_t position = partition.essence + static_cast<int64_t>(within);
        if (*holder + 1 < mPartitions.size() && position >= mPartitions[*holder + 1].position)
            return std::nullopt;
        return position;
    }

    // Where a stream's element of the unit that starts there lies.
    std::optional<int64_t> PlaceInIndexedUnit(const Track& inTrack, int64_t inUnit,
                                              const IndexSegment::Entry& inEntry) const
    {
        if (inTrack.slice > inEntry.slices.size())
            return std::nullopt;
        return inUnit + (inTrack.slice > 0 ? int64_t{inEntry.slices[inTrack.slice - 1]} : 0) + inTrack.delta;
    }

    // Each stream's slice and place in it, from the first two units, whose elements are those of the first packets.
    // False where the second unit is not as its packets show.
    bool LearnLayout(const IndexSegment& inSegment)
    {
        if (inSegment.start != 0 || inSegment.entries.size() < 2)
            return false;
        const std::optional<int64_t> first = Locate(inSegment.entries[0].offset);
        const std::optional<int64_t> second = Locate(inSegment.entries[1].offset);
        if (!first || !second || *second <= *first)
            return false;
        const IndexSegment::Entry& entry = inSegment.entries[0];
        for (Track& track : mTracks) {
            const int64_t within = track.firstPosition - *first;
            if (within < 0 || within >= *second - *first)
                return false;
            track.slice = static_cast<size_t>(
                std::ranges::count_if(entry.slices, [&](uint32_t inSlice) { return int64_t{inSlice} <= within; }));
            track.delta = within - (track.slice > 0 ? int64_t{entry.slices[track.slice - 1]} : 0);
        }
        return std::ranges::all_of(mTracks, [&](const Track& inTrack) {
            return PlaceInIndexedUnit(inTrack, *second, inSegment.entries[1]) == inTrack.secondPosition;
        });
    }

    // Keeps the units that the segments list for the streams' essence ahead of those learnt.
    void TakeIndex(std::span<const IndexSegment> inSegments)
    {
        const std::optional<uint32_t> sid = FindEssenceSID();
        for (const IndexSegment& segment : inSegments) {
            if (segment.unitBytes > 0 || !sid || segment.bodySID != *sid ||
                segment.start > static_cast<uint64_t>(INT64_MAX) - segment.entries.size())
                continue;
            mHasLayout = mHasLayout || LearnLayout(segment);
            const int64_t learnt = mTracks.front().elements;
            for (size_t index = 0; index < segment.entries.size(); ++index) {
                const int64_t number = static_cast<int64_t>(segment.start + index);
                if (number >= learnt && (mIndexed.empty() || number > mIndexed.back().number))
                    mIndexed.push_back({number, segment.entries[index]});
            }
        }
    }

    // Whether the unit's elements of every stream are where the index puts them, in the file's order, and each of the
    // stream's key, sound of the length that its first element has.
    bool IsIndexedUnit(int64_t inUnit, const IndexSegment::Entry& inEntry) const
    {
        int64_t after = inUnit;
        for (const Track& track : mTracks) {
            const std::optional<int64_t> place = PlaceInIndexedUnit(track, inUnit, inEntry);
            const std::optional<Element> element = place ? ReadElement(mFile, *place) : std::nullopt;
            if (!element || element->position < after || element->key != track.key ||
                (!track.IsVideo() && element->length != track.length))
                return false;
            after = element->position + 1;
        }
        return true;
    }

    // Places the units that the index lists from the first not yet learnt, up to the last that the partitions met so
    // far place in the file and whose elements are where the index puts them, then steps on from that last one.
    bool UseIndex(std::vector<Place>& ioPlaces)
    {
        const std::optional<int64_t> learnt = CountLearntUnits();
        if (!mHasLayout || !learnt)
            return false;
        std::erase_if(mIndexed, [&](const IndexedUnit& inUnit) { return inUnit.number < *learnt; });
        std::vector<int64_t> starts;
        for (const IndexedUnit& unit : mIndexed) {
            const std::optional<int64_t> start = Locate(unit.entry.offset);
            if (unit.number != *learnt + std::ssize(starts) || !start ||
                *start < (starts.empty() ? mNext : starts.back() + 1))
                break;
            starts.push_back(*start);
        }
        if (starts.size() < 2)
            return false;
        // Each unit's sound holds as many samples as the first, where its element is of the first's length: its head
        // says so, which the index does not.
        int64_t last = 0;
        for (; last + 1 < std::ssize(starts); ++last) {
            const IndexSegment::Entry& entry = mIndexed[static_cast<size_t>(last)].entry;
            const bool isSized = std::ranges::all_of(mTracks, [&](const Track& inTrack) {
                if (inTrack.IsVideo())
                    return true;
                const std::optional<int64_t> place = PlaceInIndexedUnit(inTrack, starts[last], entry);
                const std::optional<Element> element = place ? ReadElement(mFile, *place) : std::nullopt;
                return element && element->key == inTrack.key && element->length == inTrack.length;
            });
            if (!isSized)
                break;
        }
        // The last unit that the elements confirm, found by halving: a partition among the units moves all after it.
        int64_t confirmed = -1;
        for (int64_t unconfirmed = last + 1; unconfirmed - confirmed > 1;) {
            const int64_t middle = confirmed + (unconfirmed - confirmed) / 2;
            (IsIndexedUnit(starts[static_cast<size_t>(middle)], mIndexed[static_cast<size_t>(middle)].entry)
                 ? confirmed
                 : unconfirmed) = middle;
        }
        if (confirmed < 1)
            return false;
        for (int64_t index = 0; index < confirmed; ++index) {
            const IndexSegment::Entry& entry = mIndexed[static_cast<size_t>(index)].entry;
            const int64_t start = starts[static_cast<size_t>(index)];
            for (Track& track : mTracks) {
                const int64_t position = *PlaceInIndexedUnit(track, start, entry);
                bool isKeyframe = true;
                // A picture that the index says neither starts a group nor stands alone is none; of the others, the
                // picture's own first bytes tell it, as the demuxer's parser flags it.
                if (track.IsVideo() && track.pictures != Pictures::kAllKeys) {
                    isKeyframe = (entry.flags & IndexSegment::kRandomAccess) != 0 ||
                                 (entry.flags & IndexSegment::kPredicted) == 0;
                    if (isKeyframe) {
                        const std::optional<Element> element = mSteps.Read(position);
                        isKeyframe = element && IsKeyframe(track, *element);
                    }
                }
                ioPlaces.push_back({.stream = track.stream,
                                    .position = position,
                                    .timestamp = track.Stamp(),
                                    .isKeyframe = isKeyframe});
                track.count += track.IsVideo() ? 1 : track.unitSamples;
                ++track.elements;
            }
        }
        mNext = starts[static_cast<size_t>(confirmed)];
        mIndexed.erase(mIndexed.begin(), mIndexed.begin() + confirmed);
        return true;
    }

    // Whether the picture starts a group, as its first bytes tell, most often those read with its head.
    bool IsKeyframe(const Track& inTrack, const Element& inElement)
    {
        return ReadsAsKeyPicture(inTrack.pictures, inElement.length,
                                 [&](int64_t inCount) { return mSteps.Peek(inElement.value, inCount); });
    }

    // False where the element does not hold what its stream's first did.
    bool Learn(const Element& inElement, std::vector<Place>& ioPlaces)
    {
        const auto track =
            inElement.IsEssence() ? std::ranges::find(mTracks, inElement.key, &Track::key) : mTracks.end();
        if (track == mTracks.end())
            return true;
        bool isKeyframe = true;
        int64_t advance = 1;
        if (track->IsVideo()) {
            isKeyframe = IsKeyframe(*track, inElement);
        } else {
            const std::optional<int64_t> samples = CountSamples(*track, inElement);
            if (!samples)
                return false;
            advance = *samples;
        }
        ioPlaces.push_back({.stream = track->stream,
                            .position = inElement.position,
                            .timestamp = track->Stamp(),
                            .isKeyframe = isKeyframe});
        track->count += advance;
        ++track->elements;
        return true;
    }

    const LocalFile& mFile;
    std::vector<Track> mTracks;
    const int64_t mEssence;
    int64_t mNext = 0;
    ElementSteps mSteps;
    int64_t mUnitBytes = 0;
    int64_t mUnitsEnd = 0;
    bool mIsCounting = false;
    int64_t mClipEnd = 0;
    std::vector<MetPartition> mPartitions; // in the file's order
    std::vector<IndexedUnit> mIndexed;     // in the order of their numbers, each one more than the one before
    bool mHasLayout = false;
    bool mIsHeaderIndexed = false;
    bool mIsDone = false;
};

} // namespace

std::unique_ptr<PlaceFinder> MakeMXFPlaces(const Container& inContainer, const LocalFile& inFile,
                                           std::span<const ReadPacket> inOpening)
{
    if (ends::StatesMXFIndex(inFile))
        return nullptr;
    const std::optional<int64_t> runIn = FindHeaderPartition(inFile);
    const std::optional<Partition> header = runIn ? ReadPartition(inFile, *runIn) : std::nullopt;
    if (!header || header->Kind() != kHeaderPartition)
        return nullptr;
    const std::optional<int64_t> essence = header->FindEssence(inFile);
    if (!essence)
        return nullptr;
    std::vector<Track> tracks =
        TakeFirstPackets(inContainer, inOpening, NamesContainer(inFile, *header, kD10Container));
    if (tracks.empty())
        return nullptr;

    // All pictures in one element: the demuxer cuts it into pieces of one size.
    const std::optional<Element> first = ReadElement(inFile, tracks.front().firstPosition);
    if (!first || !first->IsEssence()) {
        const Track& track = tracks.front();
        const std::optional<Element> holder = FindHoldingElement(inFile, *essence, track.firstPosition);
        const bool isCountable = track.IsVideo() ? track.pictures == Pictures::kAllKeys
                                                 : track.sampleBytes > 0 && track.firstSize % track.sampleBytes == 0;
        if (tracks.size() != 1 || !holder || !isCountable || track.firstSize <= 0 ||
            track.secondPosition - track.firstPosition != track.firstSize ||
            (track.IsVideo() && track.secondStamp - track.firstStamp != 1))
            return nullptr;
        tracks.front().origin = track.firstStamp != AV_NOPTS_VALUE ? track.firstStamp : 0;
        auto places = std::make_unique<MXFPlaces>(inFile, std::move(tracks), *essence);
        places->CountPackets(*holder);
        return places;
    }

    if (!LearnElements(inFile, tracks))
        return nullptr;
    auto places = std::make_unique<MXFPlaces>(inFile, std::move(tracks), *essence);
    const std::vector<IndexSegment> segments =
        header->indexBytes > 0 && header->bodySID != 0
            ? ReadIndexSegments(inFile, *essence - static_cast<int64_t>(header->indexBytes), header->indexBytes)
            : std::vector<IndexSegment>();
    if (const std::optional<int64_t> unitBytes = FindConstantUnit(inFile, *header, segments)) {
        // Up to the footer, where it is in the file; stated offsets are compared before they are taken.
        const uint64_t room = static_cast<uint64_t>(inFile.GetSize() - *runIn);
        const int64_t end = header->footer > 0 && header->footer < room ? *runIn + static_cast<int64_t>(header->footer)
                                                                        : inFile.GetSize();
        places->CountUnits(*unitBytes, end);
    }
    places->MeetHeader(*header, *essence, segments);
    return places;
}

} // namespace vantrel::places
