#include "libs/medialink/file/MXFElements.h"
#include "libs/medialink/file/ends/Kinds.h"
#include "libs/medialink/file/places/Kinds.h"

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
// Read at each head, so that the small elements around a picture mostly come from one read.
constexpr int64_t kHeadBlock = 64;
// The first bytes of a picture, which tell its kind: most often those read with its head; else as far as its headers
// may reach before its first slice.
constexpr std::array<int64_t, 3> kPictureProbes = {32, 512, 4096};
constexpr int kMaxElementsBeforeEssence = 1 << 14;

// An index table segment's local set: tags of two bytes, each with a length of two.
constexpr uint16_t kIndexStartPosition = 0x3f0c;
constexpr uint16_t kEditUnitByteCount = 0x3f05;
constexpr uint16_t kIndexBodySID = 0x3f07;
constexpr int64_t kMaxConstantSegment = 1 << 12;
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

enum class Pictures { kAllKeys, kMPEG2, kH264 };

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
    int64_t count = 0; // of the stream's pictures or samples before the next element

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

// The start code that begins a unit of MPEG video, from inFrom on.
size_t FindStartCode(std::span<const uint8_t> inBytes, size_t inFrom)
{
    for (size_t at = inFrom; at + 3 <= inBytes.size(); ++at) {
        if (inBytes[at] == 0 && inBytes[at + 1] == 0 && inBytes[at + 2] == 1)
            return at;
    }
    return inBytes.size();
}

// Whether the messages of an H.264 unit of supplemental information name a point of recovery, where decoding may start
// as at a refresh. inUnit: from after its header to the next unit.
bool NamesRecoveryPoint(std::span<const uint8_t> inUnit)
{
    constexpr int kRecoveryPoint = 6;
    // Without the bytes that keep a start code from occurring in it.
    std::vector<uint8_t> payload;
    for (size_t at = 0; at < inUnit.size(); ++at) {
        if (at >= 2 && inUnit[at] == 3 && inUnit[at - 1] == 0 && inUnit[at - 2] == 0)
            continue;
        payload.push_back(inUnit[at]);
    }
    // Each message states its type and its size in bytes of 255 and a last one below; the trailing bits end them.
    const auto readNumber = [&](size_t& ioAt) {
        int64_t number = 0;
        while (ioAt < payload.size() && payload[ioAt] == 0xff)
            number += payload[ioAt++];
        return ioAt < payload.size() ? number + payload[ioAt++] : -1;
    };
    for (size_t at = 0; at < payload.size() && payload[at] != 0x80;) {
        const int64_t type = readNumber(at);
        const int64_t size = readNumber(at);
        if (type < 0 || size < 0 || size > std::ssize(payload) - static_cast<int64_t>(at))
            return false;
        if (type == kRecoveryPoint)
            return true;
        at += static_cast<size_t>(size);
    }
    return false;
}

// Whether the picture whose first bytes these are starts a group, as the demuxer's parser flags it; none where they do
// not reach far enough to say.
std::optional<bool> IsKeyPicture(Pictures inKind, std::span<const uint8_t> inBytes)
{
    if (inKind == Pictures::kAllKeys)
        return true;
    constexpr int kRefresh = 5;
    constexpr int kSupplement = 6;
    bool isRecoveryPoint = false;
    for (size_t at = FindStartCode(inBytes, 0); at + 6 <= inBytes.size(); at = FindStartCode(inBytes, at + 3)) {
        const uint8_t code = inBytes[at + 3];
        if (inKind == Pictures::kMPEG2) {
            // The picture header's coding type follows its temporal reference of ten bits; slices come after it.
            if (code == 0x00)
                return (inBytes[at + 5] >> 3 & 7) == 1;
            if (code >= 0x01 && code <= 0xaf)
                return false;
            continue;
        }
        // A slice of an instantaneous refresh starts a group, and so does any other after a point of recovery.
        const int type = code & 0x1f;
        if (type == kRefresh)
            return true;
        if (type >= 1 && type <= 4)
            return isRecoveryPoint;
        if (type == kSupplement) {
            const size_t end = FindStartCode(inBytes, at + 4);
            if (end == inBytes.size())
                return std::nullopt;
            isRecoveryPoint |= NamesRecoveryPoint(inBytes.subspan(at + 4, end - at - 4));
        }
    }
    return std::nullopt;
}

std::optional<Pictures> ChoosePictures(const AVCodecParameters& inCodec, bool inIsIntraContainer)
{
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(inCodec.codec_id);
    if (inIsIntraContainer || (descriptor && descriptor->props & AV_CODEC_PROP_INTRA_ONLY))
        return Pictures::kAllKeys;
    if (inCodec.codec_id == AV_CODEC_ID_MPEG2VIDEO || inCodec.codec_id == AV_CODEC_ID_MPEG1VIDEO)
        return Pictures::kMPEG2;
    if (inCodec.codec_id == AV_CODEC_ID_H264)
        return Pictures::kH264;
    return std::nullopt;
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
std::optional<int64_t> FindConstantUnit(const LocalFile& inFile, const Partition& inHeader, int64_t inEssence)
{
    if (inHeader.indexBytes == 0 || inHeader.bodySID == 0)
        return std::nullopt;
    const int64_t indexStart = inEssence - static_cast<int64_t>(inHeader.indexBytes);
    for (std::optional<Element> element = ReadElement(inFile, indexStart); element && element->End() <= inEssence;
         element = ReadElement(inFile, element->End())) {
        // A segment that lists its units, which may be many, states no constant size.
        if (!StartsWith(element->key, kIndexSegmentKey) || element->length > kMaxConstantSegment)
            continue;
        const ends::Bytes set = ends::ReadExactly(inFile, element->value, element->length);
        uint64_t unitBytes = 0;
        uint64_t start = 0;
        uint32_t bodySID = 0;
        for (size_t at = 0; at + 4 <= set.size();) {
            const uint16_t tag = AV_RB16(set.data() + at);
            const size_t length = AV_RB16(set.data() + at + 2);
            const uint8_t* value = set.data() + at + 4;
            if (at + 4 + length > set.size())
                break;
            if (tag == kEditUnitByteCount && length == 4)
                unitBytes = AV_RB32(value);
            else if (tag == kIndexStartPosition && length == 8)
                start = AV_RB64(value);
            else if (tag == kIndexBodySID && length == 4)
                bodySID = AV_RB32(value);
            at += 4 + length;
        }
        if (unitBytes > 0 && start == 0 && bodySID == inHeader.bodySID &&
            unitBytes <= static_cast<uint64_t>(inFile.GetSize()))
            return static_cast<int64_t>(unitBytes);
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

// Learns an MXF file's places in three ways, as far as each serves: units of a constant size that the header's index
// states, counted; all pictures in one element, each of one size, counted; otherwise the heads of the elements,
// stepped over one by one, reading only the first bytes of a picture, which tell whether it starts a group. Each
// stream's key and the stamps of its first packets are those that the demuxer gives when it reads from the start;
// after them, the count of each stream's pictures and samples stamps the rest, as it does.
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
        return true;
    }

    // All of the one stream's packets in the element, each of the first packet's size.
    void CountPackets(const Element& inElement)
    {
        mClipEnd = std::min(inElement.End(), mFile.GetSize());
        mNext = mTracks.front().firstPosition;
    }

    bool FindMore(std::vector<Place>& ioPlaces) override
    {
        if (mIsDone)
            return false;
        const size_t before = ioPlaces.size();
        if (mClipEnd > 0)
            CountClip(ioPlaces);
        else if (mUnitBytes > 0 && mNext + mUnitBytes <= mUnitsEnd)
            CountUnits(ioPlaces);
        else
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

    void CountUnits(std::vector<Place>& ioPlaces)
    {
        const int64_t units = std::min(kUnitsPerStretch, (mUnitsEnd - mNext) / mUnitBytes);
        // A partition among them would move all that follows it: where the last unit's elements are not where the
        // count puts them, the heads are stepped over from here on.
        const int64_t last = mNext + (units - 1) * mUnitBytes;
        for (const Track& track : mTracks) {
            const std::optional<Element> element = ReadElement(mFile, PlaceInUnit(track, last));
            if (!element || element->key != track.key || element->length != track.length) {
                mUnitBytes = 0;
                StepOver(ioPlaces);
                return;
            }
        }
        for (int64_t unit = 0; unit < units; ++unit) {
            for (Track& track : mTracks) {
                ioPlaces.push_back({.stream = track.stream,
                                    .position = PlaceInUnit(track, mNext),
                                    .timestamp = track.Stamp(),
                                    .isKeyframe = true});
                track.count += track.IsVideo() ? 1 : track.unitSamples;
            }
            mNext += mUnitBytes;
        }
    }

    void StepOver(std::vector<Place>& ioPlaces)
    {
        for (int count = 0; count < kElementsPerStretch; ++count) {
            const std::optional<Element> element = mSteps.Read(mNext);
            // The demuxer makes a packet of an element that the end of the file cut, where any of its value is there.
            if (!element || element->value >= mFile.GetSize() || !Learn(*element, ioPlaces) ||
                element->End() >= mFile.GetSize()) {
                mIsDone = true;
                return;
            }
            mNext = element->End();
        }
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
            std::optional<bool> isKey;
            for (const int64_t probe : kPictureProbes) {
                isKey = IsKeyPicture(track->pictures, mSteps.Peek(inElement.value, std::min(probe, inElement.length)));
                if (isKey || probe >= inElement.length)
                    break;
            }
            // A picture whose first bytes do not tell its kind is not taken for the start of a group.
            isKeyframe = isKey.value_or(false);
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
        return true;
    }

    const LocalFile& mFile;
    std::vector<Track> mTracks;
    const int64_t mEssence;
    int64_t mNext = 0;
    ElementSteps mSteps;
    int64_t mUnitBytes = 0;
    int64_t mUnitsEnd = 0;
    int64_t mClipEnd = 0;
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
    if (const std::optional<int64_t> unitBytes = FindConstantUnit(inFile, *header, *essence)) {
        // Up to the footer, where it is in the file; stated offsets are compared before they are taken.
        const uint64_t room = static_cast<uint64_t>(inFile.GetSize() - *runIn);
        const int64_t end = header->footer > 0 && header->footer < room ? *runIn + static_cast<int64_t>(header->footer)
                                                                        : inFile.GetSize();
        places->CountUnits(*unitBytes, end);
    }
    return places;
}

} // namespace vantrel::places
