#include "libs/medialink/file/EBML.h"
#include "libs/medialink/file/places/Kinds.h"

extern "C" {
#include <libavcodec/codec_desc.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <limits>
#include <set>

namespace vantrel::places {
namespace {

using Bytes = std::vector<uint8_t>;

// The elements that the places are found from, by the IDs that stand in the file.
enum ElementID : uint32_t {
    kEBMLHeader = 0x1A45DFA3,
    kSegment = 0x18538067,
    kSeekHead = 0x114D9B74,
    kSeek = 0x4DBB,
    kSeekID = 0x53AB,
    kSeekPosition = 0x53AC,
    kInfo = 0x1549A966,
    kTracks = 0x1654AE6B,
    kTrackEntry = 0xAE,
    kTrackNumber = 0xD7,
    kTrackType = 0x83,
    kTrackTimestampScale = 0x23314F,
    kCodecDelay = 0x56AA,
    kCues = 0x1C53BB6B,
    kCuePoint = 0xBB,
    kCueTime = 0xB3,
    kCueTrackPositions = 0xB7,
    kCueTrack = 0xF7,
    kCueClusterPosition = 0xF1,
    kCueRelativePosition = 0xF0,
    kChapters = 0x1043A770,
    kAttachments = 0x1941A469,
    kTags = 0x1254C367,
    kCluster = 0x1F43B675,
    kClusterTimecode = 0xE7,
    kSimpleBlock = 0xA3,
    kBlockGroup = 0xA0,
    kBlock = 0xA1,
    kReferenceBlock = 0xFB,
};

enum TrackType : uint64_t {
    kVideoTrack = 1,
    kAudioTrack = 2,
    kSubtitleTrack = 0x11,
};

// One read takes an element's head and, for a block, the block's own head after it: the track number, the time
// relative to the cluster's and the flags.
constexpr uint64_t kHeadBytes = 32;
constexpr size_t kBlockHeadBytesAfterTrack = 3;
constexpr uint8_t kKeyframeFlag = 0x80;
constexpr int kMaxElementsBeforeSegment = 8;
// Where the header's elements that are read whole are larger, or more, the file is left to the demuxer.
constexpr uint64_t kMaxHeaderElementBytes = 16 << 20;
constexpr int kMaxElementsBeforeClusters = 4096;
constexpr size_t kMaxSeekHeads = 4;
// A call learns one cluster, and no more than this many blocks of one of unknown or great size.
constexpr int kMaxBlocksPerCall = 1024;
// The demuxer works the cluster's time out as a double, which holds every integer up to here.
constexpr uint64_t kMaxExactTime = uint64_t{1} << 53;

bool IsSegmentChild(uint32_t inID)
{
    switch (inID) {
    case kSeekHead:
    case kInfo:
    case kTracks:
    case kCues:
    case kChapters:
    case kAttachments:
    case kTags:
    case kCluster:
    case kSegment:
    case kEBMLHeader:
        return true;
    default:
        return false;
    }
}

// Up to inCount bytes from inAt, fewer where inLimit comes first; none where they cannot be read.
Bytes ReadUpTo(const LocalFile& inFile, uint64_t inAt, uint64_t inCount, uint64_t inLimit)
{
    if (inAt >= inLimit)
        return {};
    Bytes bytes(static_cast<size_t>(std::min(inCount, inLimit - inAt)));
    if (inFile.Read(static_cast<int64_t>(inAt), std::as_writable_bytes(std::span(bytes))) != std::ssize(bytes))
        bytes.clear();
    return bytes;
}

// Calls inVisit(id, data) for each child in an element's data, as far as they are whole.
template <typename Visit>
void ForEachChild(std::span<const uint8_t> inData, const Visit& inVisit)
{
    size_t at = 0;
    while (const std::optional<ebml::Head> head = ebml::ReadHead(inData, at)) {
        at += head->length;
        if (head->isSizeUnknown || head->size > inData.size() - at)
            return;
        inVisit(head->id, inData.subspan(at, static_cast<size_t>(head->size)));
        at += static_cast<size_t>(head->size);
    }
}

// What the segment states before its clusters.
struct Segment {
    uint64_t dataStart = 0;
    uint64_t end = 0; // where it says that it ends, or the end of the file
    bool isFinished = false;
    uint64_t firstCluster = 0;
    Bytes tracks;
    bool servesEverySeek = false; // by Cues that the demuxer reads
    Bytes cues;                   // the data of Cues before the clusters, where none serve every seek
};

class SegmentReader {
public:
    explicit SegmentReader(const LocalFile& inFile) : mFile(inFile), mFileSize(static_cast<uint64_t>(inFile.GetSize()))
    {}

    std::optional<Segment> Read()
    {
        if (!FindSegment())
            return std::nullopt;
        uint64_t at = mSegment.dataStart;
        for (int count = 0; count < kMaxElementsBeforeClusters && !mSegment.firstCluster; ++count) {
            const std::optional<uint64_t> next = ReadChild(at, true);
            if (!next)
                break;
            at = *next;
        }
        for (size_t index = 0; index < mNamed.size() && index < kMaxSeekHeads; ++index)
            ReadChild(mNamed[index], false);
        if (!mSegment.firstCluster || mSegment.tracks.empty())
            return std::nullopt;
        // Cues after the clusters were written once they were all there; Cues before them, where the segment says
        // that the writer finished, were too.
        mSegment.servesEverySeek = std::ranges::any_of(mWholeCues, [this](const Element& inCues) {
            return inCues.at > mSegment.firstCluster || mSegment.isFinished;
        });
        // Otherwise a writer that kept room for them before the clusters may have written them there, and a cut that
        // came later kept them.
        const auto front = std::ranges::find_if(
            mWholeCues, [this](const Element& inCues) { return inCues.at < mSegment.firstCluster; });
        if (!mSegment.servesEverySeek && front != mWholeCues.end() && front->size <= kMaxHeaderElementBytes) {
            mSegment.cues = ReadUpTo(mFile, front->dataAt, front->size, mSegment.end);
            if (mSegment.cues.size() != front->size)
                mSegment.cues.clear();
        }
        return std::move(mSegment);
    }

private:
    bool FindSegment()
    {
        uint64_t at = 0;
        for (int index = 0; index < kMaxElementsBeforeSegment; ++index) {
            const Bytes bytes = ReadUpTo(mFile, at, kHeadBytes, mFileSize);
            const std::optional<ebml::Head> head = ebml::ReadHead(bytes, 0);
            if (!head || (index == 0 && head->id != kEBMLHeader))
                return false;
            at += head->length;
            if (head->id == kSegment) {
                const bool statesEnd = !head->isSizeUnknown && head->size <= mFileSize - at;
                mSegment.dataStart = at;
                mSegment.end = statesEnd ? at + head->size : mFileSize;
                mSegment.isFinished = statesEnd && head->size == mFileSize - at;
                return true;
            }
            if (head->isSizeUnknown || head->size > mFileSize - at)
                return false;
            at += head->size;
        }
        return false;
    }

    // Where the next child starts, or none where this one cannot be stepped over. Each is read once, whether the
    // steps reach it or a seek head names it.
    std::optional<uint64_t> ReadChild(uint64_t inAt, bool inIsStep)
    {
        const Bytes bytes = ReadUpTo(mFile, inAt, kHeadBytes, mSegment.end);
        const std::optional<ebml::Head> head = ebml::ReadHead(bytes, 0);
        if (!head)
            return std::nullopt;
        const uint64_t dataAt = inAt + head->length;
        if (head->id == kCluster) {
            if (inIsStep)
                mSegment.firstCluster = inAt;
            return std::nullopt;
        }
        if (head->isSizeUnknown || head->size > mSegment.end - dataAt)
            return std::nullopt;
        if (!mVisited.insert(inAt).second)
            return dataAt + head->size;
        if (head->id == kCues)
            mWholeCues.push_back({inAt, dataAt, head->size});
        if ((head->id == kSeekHead || head->id == kTracks) && head->size <= kMaxHeaderElementBytes) {
            Bytes data = ReadUpTo(mFile, dataAt, head->size, mSegment.end);
            if (data.size() != head->size)
                return std::nullopt;
            if (head->id == kSeekHead)
                ReadSeekHead(data);
            else if (mSegment.tracks.empty())
                mSegment.tracks = std::move(data);
        }
        return dataAt + head->size;
    }

    // Positions count from the segment's data, and are checked against its end before they are used.
    void ReadSeekHead(std::span<const uint8_t> inData)
    {
        ForEachChild(inData, [this](uint32_t inID, std::span<const uint8_t> inSeek) {
            if (inID != kSeek)
                return;
            std::optional<uint64_t> id;
            std::optional<uint64_t> position;
            ForEachChild(inSeek, [&](uint32_t inChild, std::span<const uint8_t> inValue) {
                if (inChild == kSeekID)
                    id = ebml::ReadUnsigned(inValue);
                else if (inChild == kSeekPosition)
                    position = ebml::ReadUnsigned(inValue);
            });
            if (!id || !position || *position >= mSegment.end - mSegment.dataStart)
                return;
            const uint64_t at = mSegment.dataStart + *position;
            if (*id == kCues)
                ReadChild(at, false);
            else if (*id == kSeekHead || *id == kTracks)
                mNamed.push_back(at);
        });
    }

    struct Element {
        uint64_t at = 0;
        uint64_t dataAt = 0;
        uint64_t size = 0;
    };

    const LocalFile& mFile;
    const uint64_t mFileSize;
    Segment mSegment;
    std::vector<Element> mWholeCues;
    std::vector<uint64_t> mNamed; // the seek heads and tracks that a seek head names, read after the steps
    std::set<uint64_t> mVisited;
};

// A track of the file, and how the demuxer stamps its blocks.
struct Track {
    uint64_t number = 0;
    uint64_t type = 0;
    double timeScale = 1.0;
    uint64_t codecDelay = 0; // in nanoseconds
    int stream = -1;
    int64_t delayInStream = 0; // in the stream's time base
    bool isIntraOnly = false;
    bool givesPlaces = false;
};

std::vector<Track> ReadTracks(std::span<const uint8_t> inTracks)
{
    std::vector<Track> tracks;
    ForEachChild(inTracks, [&](uint32_t inID, std::span<const uint8_t> inEntry) {
        if (inID != kTrackEntry)
            return;
        Track& track = tracks.emplace_back();
        ForEachChild(inEntry, [&](uint32_t inChild, std::span<const uint8_t> inValue) {
            if (inChild == kTrackNumber)
                track.number = ebml::ReadUnsigned(inValue).value_or(0);
            else if (inChild == kTrackType)
                track.type = ebml::ReadUnsigned(inValue).value_or(0);
            else if (inChild == kTrackTimestampScale)
                track.timeScale = ebml::ReadFloat(inValue).value_or(1.0);
            else if (inChild == kCodecDelay)
                track.codecDelay = ebml::ReadUnsigned(inValue).value_or(0);
        });
        // As the demuxer takes it.
        if (!(track.timeScale >= 0.01))
            track.timeScale = 1.0;
    });
    return tracks;
}

bool IsStreamOfTrack(const AVStream& inStream, uint64_t inType)
{
    const AVMediaType type = inStream.codecpar->codec_type;
    return (inType == kVideoTrack && type == AVMEDIA_TYPE_VIDEO) ||
           (inType == kAudioTrack && type == AVMEDIA_TYPE_AUDIO) ||
           (inType == kSubtitleTrack && type == AVMEDIA_TYPE_SUBTITLE);
}

// The demuxer makes a stream of each track, in their order, and then one of each attachment. Where the streams do not
// show that, the file is left to it.
bool MatchStreams(std::vector<Track>& ioTracks, std::span<AVStream* const> inStreams)
{
    if (ioTracks.empty() || ioTracks.size() > inStreams.size())
        return false;
    for (size_t index = 0; index < inStreams.size(); ++index) {
        const AVStream& stream = *inStreams[index];
        if (index >= ioTracks.size()) {
            if (stream.codecpar->codec_type != AVMEDIA_TYPE_ATTACHMENT &&
                !(stream.disposition & AV_DISPOSITION_ATTACHED_PIC))
                return false;
            continue;
        }
        Track& track = ioTracks[index];
        const bool isTaken = std::any_of(ioTracks.begin(), ioTracks.begin() + static_cast<ptrdiff_t>(index),
                                         [&](const Track& inOther) { return inOther.number == track.number; });
        if (track.number == 0 || isTaken || !IsStreamOfTrack(stream, track.type) ||
            track.codecDelay > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return false;
        track.stream = stream.index;
        track.delayInStream =
            av_rescale_q(static_cast<int64_t>(track.codecDelay), {1, 1'000'000'000}, stream.time_base);
        const AVCodecDescriptor* codec = avcodec_descriptor_get(stream.codecpar->codec_id);
        track.isIntraOnly = codec && (codec->props & AV_CODEC_PROP_INTRA_ONLY);
        track.givesPlaces = track.type != kSubtitleTrack;
    }
    return true;
}

// A block that the Cues name, and the time that they give it, in the segment's ticks.
struct CuedBlock {
    int stream = -1;
    uint64_t time = 0;
    std::optional<uint64_t> relative; // from its cluster's data to the block's element, where they state it
};

// A cluster that the Cues name, and the blocks in it that they name.
struct CuedCluster {
    uint64_t at = 0;
    std::vector<CuedBlock> blocks;
};

struct Cues {
    std::vector<CuedCluster> clusters; // in the file's order
    bool areAllInFile = true;          // none of their points names a cluster past the segment's end
};

// Points of a cluster past the end, which a cut took, are passed over. Where a point names no time, a track that is not
// there, no cluster or one before the first, or states a number of more than eight bytes, none of them is taken.
Cues ReadCues(std::span<const uint8_t> inCues, const Segment& inSegment, std::span<const Track> inTracks)
{
    struct Point {
        uint64_t at = 0;
        CuedBlock block;
    };
    std::vector<Point> points;
    Cues cues;
    bool isRefused = false;
    ForEachChild(inCues, [&](uint32_t inID, std::span<const uint8_t> inPoint) {
        if (inID != kCuePoint)
            return;
        std::optional<uint64_t> time;
        std::vector<std::span<const uint8_t>> positions;
        ForEachChild(inPoint, [&](uint32_t inChild, std::span<const uint8_t> inValue) {
            if (inChild == kCueTime)
                time = ebml::ReadUnsigned(inValue);
            else if (inChild == kCueTrackPositions)
                positions.push_back(inValue);
        });
        isRefused = isRefused || !time || positions.empty();
        for (const std::span<const uint8_t> position : positions) {
            std::optional<uint64_t> track;
            std::optional<uint64_t> cluster;
            std::optional<uint64_t> relative;
            bool isRelativeRead = true;
            ForEachChild(position, [&](uint32_t inChild, std::span<const uint8_t> inValue) {
                if (inChild == kCueTrack) {
                    track = ebml::ReadUnsigned(inValue);
                } else if (inChild == kCueClusterPosition) {
                    cluster = ebml::ReadUnsigned(inValue);
                } else if (inChild == kCueRelativePosition) {
                    relative = ebml::ReadUnsigned(inValue);
                    isRelativeRead = relative.has_value();
                }
            });
            const auto found = track ? std::ranges::find(inTracks, *track, &Track::number) : inTracks.end();
            if (!time || found == inTracks.end() || !cluster || !isRelativeRead) {
                isRefused = true;
                continue;
            }
            // Positions count from the segment's data, and are compared with its end before they are added to it.
            if (*cluster >= inSegment.end - inSegment.dataStart) {
                cues.areAllInFile = false;
                continue;
            }
            const uint64_t at = inSegment.dataStart + *cluster;
            isRefused = isRefused || at < inSegment.firstCluster;
            if (found->givesPlaces)
                points.push_back({at, {found->stream, *time, relative}});
        }
    });
    if (isRefused)
        return {};
    std::ranges::stable_sort(points, {}, &Point::at);
    for (const Point& point : points) {
        if (cues.clusters.empty() || cues.clusters.back().at != point.at)
            cues.clusters.push_back({point.at, {}});
        cues.clusters.back().blocks.push_back(point.block);
    }
    return cues;
}

// Steps over the clusters and their blocks by the sizes that their heads state, and reads each block's own head only.
// Where Cues before the clusters name some of them, it goes from one that they name to the next, reading of each only
// its first blocks: as far as those that the Cues name, and one of each stream that gives places. From the last that
// holds what the Cues say, it steps on over every block; so it does from the one before, once one does not.
class MatroskaPlaces final : public PlaceFinder {
public:
    MatroskaPlaces(const LocalFile& inFile, const Segment& inSegment, std::vector<Track> inTracks,
                   std::vector<CuedCluster> inCued)
        : mFile(inFile), mEnd(inSegment.end), mNext(inSegment.firstCluster), mTracks(std::move(inTracks)),
          mStreamsGivingPlaces(static_cast<size_t>(std::ranges::count(mTracks, true, &Track::givesPlaces))),
          mCued(std::move(inCued)), mResume{.next = inSegment.firstCluster}
    {
        if (!mCued.empty())
            StartCheck();
    }

    // Whether the first cluster that the Cues name holds what they say, as far as the steps read it to see.
    bool HoldsFirstCue()
    {
        std::vector<Place> places;
        while (mCheck && FindMore(places)) {
        }
        return mHeldCues > 0;
    }

    bool FindMore(std::vector<Place>& ioPlaces) override
    {
        for (int blocks = 0; !mIsDone && blocks < kMaxBlocksPerCall;) {
            const bool isInCluster = mClusterEnd.has_value();
            if (isInCluster && mNext >= *mClusterEnd)
                return LeaveCluster(ioPlaces);
            const uint64_t limit = mClusterEnd.value_or(mEnd);
            const Bytes bytes = ReadUpTo(mFile, mNext, kHeadBytes, limit);
            const std::optional<ebml::Head> head = ebml::ReadHead(bytes, 0);
            // A cluster that the Cues name stands where they say.
            if (mCheck && (!head || (!isInCluster && head->id != kCluster)))
                return Distrust();
            if (!head) {
                mIsDone = true;
                break;
            }
            const uint64_t dataAt = mNext + head->length;
            const bool fits = !head->isSizeUnknown && head->size <= limit - dataAt;
            if (!isInCluster) {
                EnterOrStepOver(*head, dataAt, fits);
                continue;
            }
            if (mIsClusterSizeUnknown && IsSegmentChild(head->id))
                return LeaveCluster(ioPlaces);
            // The demuxer drops a block that reaches beyond the file, and there is nothing to find after it.
            if (!fits) {
                if (mCheck)
                    return Distrust();
                mIsDone = true;
                break;
            }
            const std::span<const uint8_t> data = std::span(bytes).subspan(head->length);
            const uint64_t elementAt = mNext;
            mNext = dataAt + head->size;
            std::optional<Place> place;
            if (head->id == kClusterTimecode) {
                mClusterTime = head->size <= data.size() ? ebml::ReadUnsigned(data.first(head->size)) : std::nullopt;
                continue;
            }
            if (head->id == kSimpleBlock)
                place = MakePlace(dataAt, data, head->size, std::nullopt);
            else if (head->id == kBlockGroup)
                place = StepGroup(dataAt, dataAt + head->size);
            else
                continue;
            ++blocks;
            if (place)
                (mCheck ? mPending : ioPlaces).push_back(*place);
            if (mCheck) {
                const Check check = CheckBlock(elementAt, place);
                if (check == Check::kFails)
                    return Distrust();
                if (check == Check::kHolds)
                    return Hold(ioPlaces);
            }
        }
        return !mIsDone;
    }

    bool MoveTo(Container& ioContainer, const Place& inPlace, std::span<const Place>) const override
    {
        const std::span<AVStream*> streams = ioContainer.GetStreams();
        const std::optional<uint64_t> cluster = FindCluster(inPlace.position);
        if (inPlace.stream < 0 || static_cast<size_t>(inPlace.stream) >= streams.size() || !inPlace.isKeyframe ||
            !cluster)
            return false;
        // The demuxer's index holds where the cluster of each keyframe starts. Where the place is its last entry, it
        // would read on through the clusters until it found a keyframe after it, to be sure of the place, which is
        // sure already: so the index is given one more entry, a tick later, that leads to the same cluster.
        AVStream* stream = streams[inPlace.stream];
        const auto cluster64 = static_cast<int64_t>(*cluster);
        if (av_add_index_entry(stream, cluster64, inPlace.timestamp, 0, 0, AVINDEX_KEYFRAME) < 0)
            return false;
        const int entries = avformat_index_get_entries_count(stream);
        if (avformat_index_get_entry(stream, entries - 1)->timestamp == inPlace.timestamp)
            av_add_index_entry(stream, cluster64, inPlace.timestamp + 1, 0, 0, AVINDEX_KEYFRAME);
        return ioContainer.Seek(inPlace.stream, inPlace.timestamp);
    }

private:
    enum class Check { kFails, kGoesOn, kHolds };

    // Of the cluster that the Cues name, which the steps are in.
    struct Checked {
        uint64_t dataAt = 0;
        std::vector<bool> isReached; // of each block that they name in it
        std::set<int> streams;       // that its blocks so far give places of
    };

    // Where the steps stood after the last cluster that held what the Cues say.
    struct Steps {
        uint64_t next = 0;
        std::optional<uint64_t> clusterEnd;
        bool isClusterSizeUnknown = false;
        std::optional<uint64_t> clusterTime;
        size_t clusters = 0;
    };

    void EnterOrStepOver(const ebml::Head& inHead, uint64_t inDataAt, bool inFits)
    {
        if (inHead.id == kCluster) {
            // One that states more than the file holds was cut, and is stepped through as far as it goes.
            mClusters.push_back(mNext);
            mClusterEnd = inFits ? inDataAt + inHead.size : mEnd;
            mIsClusterSizeUnknown = inHead.isSizeUnknown;
            mClusterTime.reset();
            mNext = inDataAt;
            if (mCheck)
                mCheck->dataAt = inDataAt;
        } else if (inFits) {
            mNext = inDataAt + inHead.size;
        } else {
            mIsDone = true;
        }
    }

    // A cluster that the Cues name holds what they say where its time is not after theirs and each block that they
    // name there, at its place where they state it, is a whole keyframe of their track.
    Check CheckBlock(uint64_t inAt, const std::optional<Place>& inPlace)
    {
        const std::vector<CuedBlock>& cued = mCued[mNextCued].blocks;
        const uint64_t relative = inAt - mCheck->dataAt;
        bool isEveryBlockReached = true;
        for (size_t index = 0; index < cued.size(); ++index) {
            const CuedBlock& block = cued[index];
            if (mCheck->isReached[index])
                continue;
            const bool isKeyframeOfTrack = inPlace && inPlace->stream == block.stream && inPlace->isKeyframe;
            if (block.relative ? *block.relative == relative : isKeyframeOfTrack) {
                if (!isKeyframeOfTrack || !mClusterTime || *mClusterTime > block.time)
                    return Check::kFails;
                mCheck->isReached[index] = true;
            } else if (block.relative && *block.relative < relative) {
                return Check::kFails;
            } else {
                isEveryBlockReached = false;
            }
        }
        if (inPlace)
            mCheck->streams.insert(inPlace->stream);
        return isEveryBlockReached && mCheck->streams.size() >= mStreamsGivingPlaces ? Check::kHolds : Check::kGoesOn;
    }

    // A cluster that the Cues name may lack a block of a stream, and holds what they say where it holds every block
    // that they name.
    bool LeaveCluster(std::vector<Place>& ioPlaces)
    {
        if (mCheck)
            return std::ranges::all_of(mCheck->isReached, std::identity()) ? Hold(ioPlaces) : Distrust();
        mClusterEnd.reset();
        return true;
    }

    // The next cluster that the Cues name comes after the end of this one.
    bool Hold(std::vector<Place>& ioPlaces)
    {
        ioPlaces.insert(ioPlaces.end(), mPending.begin(), mPending.end());
        mPending.clear();
        mCheck.reset();
        ++mHeldCues;
        mResume = {mNext, mClusterEnd, mIsClusterSizeUnknown, mClusterTime, mClusters.size()};
        const uint64_t end = mIsClusterSizeUnknown ? mNext : mClusterEnd.value_or(mNext);
        if (++mNextCued < mCued.size() && mCued[mNextCued].at >= end)
            StartCheck();
        else
            ForgetCues();
        return true;
    }

    void StartCheck()
    {
        mCheck = Checked{.isReached = std::vector<bool>(mCued[mNextCued].blocks.size(), false)};
        mNext = mCued[mNextCued].at;
        mClusterEnd.reset();
    }

    // What the steps read since the last cluster that held what the Cues say is dropped, and they step on from there.
    bool Distrust()
    {
        mPending.clear();
        ForgetCues();
        mNext = mResume.next;
        mClusterEnd = mResume.clusterEnd;
        mIsClusterSizeUnknown = mResume.isClusterSizeUnknown;
        mClusterTime = mResume.clusterTime;
        mClusters.resize(mResume.clusters);
        return true;
    }

    void ForgetCues()
    {
        mCheck.reset();
        mCued = {};
    }

    // A group's block is a keyframe unless the group names a block that it refers to.
    std::optional<Place> StepGroup(uint64_t inAt, uint64_t inEnd) const
    {
        std::optional<uint64_t> blockAt;
        uint64_t blockSize = 0;
        Bytes blockHead;
        bool refersToOthers = false;
        for (uint64_t at = inAt; at < inEnd;) {
            Bytes bytes = ReadUpTo(mFile, at, kHeadBytes, inEnd);
            const std::optional<ebml::Head> head = ebml::ReadHead(bytes, 0);
            if (!head || head->isSizeUnknown || head->size > inEnd - at - head->length)
                break;
            if (head->id == kBlock) {
                blockAt = at + head->length;
                blockSize = head->size;
                blockHead.assign(bytes.begin() + static_cast<ptrdiff_t>(head->length), bytes.end());
            } else if (head->id == kReferenceBlock) {
                refersToOthers = true;
            }
            at += head->length + head->size;
        }
        return blockAt ? MakePlace(*blockAt, blockHead, blockSize, !refersToOthers) : std::nullopt;
    }

    // A laced block holds several frames; its place is the first one's.
    std::optional<Place> MakePlace(uint64_t inAt, std::span<const uint8_t> inHead, uint64_t inSize,
                                   std::optional<bool> inIsKeyframe) const
    {
        const std::span<const uint8_t> head =
            inHead.first(static_cast<size_t>(std::min<uint64_t>(inHead.size(), inSize)));
        size_t at = 0;
        const std::optional<ebml::VarInt> number = ebml::ReadVarInt(head, at, sizeof(uint64_t), false);
        if (!number || head.size() - at < kBlockHeadBytesAfterTrack || !mClusterTime || *mClusterTime >= kMaxExactTime)
            return std::nullopt;
        const auto track = std::ranges::find(mTracks, number->value, &Track::number);
        if (track == mTracks.end() || !track->givesPlaces)
            return std::nullopt;
        const auto relative = static_cast<int16_t>(head[at] << 8 | head[at + 1]);
        const uint8_t flags = head[at + 2];
        // The demuxer gives no stamp to a block before the segment's start.
        if (relative < 0 && *mClusterTime < static_cast<uint64_t>(-relative))
            return std::nullopt;
        const double clusterTime = static_cast<double>(*mClusterTime) / track->timeScale;
        if (!(clusterTime < static_cast<double>(kMaxExactTime)))
            return std::nullopt;
        const auto timestamp = static_cast<int64_t>(clusterTime) + relative - track->delayInStream;
        const bool isKeyframe = inIsKeyframe.value_or((flags & kKeyframeFlag) != 0) || track->isIntraOnly;
        return Place{track->stream, static_cast<int64_t>(inAt), timestamp, isKeyframe};
    }

    std::optional<uint64_t> FindCluster(int64_t inPosition) const
    {
        if (inPosition < 0)
            return std::nullopt;
        const auto after = std::ranges::upper_bound(mClusters, static_cast<uint64_t>(inPosition));
        return after == mClusters.begin() ? std::nullopt : std::optional(*std::prev(after));
    }

    const LocalFile& mFile;
    const uint64_t mEnd;
    uint64_t mNext;
    const std::vector<Track> mTracks;
    const size_t mStreamsGivingPlaces;
    std::vector<uint64_t> mClusters;     // where each cluster stepped into starts, for the demuxer's index
    std::optional<uint64_t> mClusterEnd; // while in a cluster
    bool mIsClusterSizeUnknown = false;
    std::optional<uint64_t> mClusterTime;
    bool mIsDone = false;

    std::vector<CuedCluster> mCued; // until one does not hold what the Cues say, or the last is read
    size_t mNextCued = 0;
    std::optional<Checked> mCheck; // while in, or on the way to, the cluster that the Cues name next
    std::vector<Place> mPending;   // of that cluster, until it holds what they say
    Steps mResume;
    int mHeldCues = 0;
};

} // namespace

std::unique_ptr<PlaceFinder> MakeMatroskaPlaces(const Container& inContainer, const LocalFile& inFile)
{
    const std::optional<Segment> segment = SegmentReader(inFile).Read();
    if (!segment || segment->servesEverySeek)
        return nullptr;
    std::vector<Track> tracks = ReadTracks(segment->tracks);
    if (!MatchStreams(tracks, inContainer.GetStreams()))
        return nullptr;
    Cues cues = ReadCues(segment->cues, *segment, tracks);
    // Where Cues before the clusters name none that a cut took, and the last that they name holds what they say, the
    // demuxer seeks by them to every keyframe in the file, and after the last it reads on from there.
    if (cues.areAllInFile && !cues.clusters.empty() &&
        MatroskaPlaces(inFile, *segment, tracks, {cues.clusters.back()}).HoldsFirstCue())
        return nullptr;
    return std::make_unique<MatroskaPlaces>(inFile, *segment, std::move(tracks), std::move(cues.clusters));
}

} // namespace vantrel::places
