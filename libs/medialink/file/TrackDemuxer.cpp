#include "libs/medialink/file/TrackDemuxer.h"

#include "libs/medialink/file/places/FilePlaces.h"

namespace vantrel {
namespace {

// A program stream's packs cut across frames. After a seek, the first stamp goes to the tail of an earlier frame, and
// those worked out from it are a frame off.
constexpr int kUnsoundStampsAfterSeek = 2;

} // namespace

TrackDemuxer::TrackDemuxer(const MediaFile& inMedia, const Track& inTrack)
    : mMedia(inMedia), mTrack(inTrack), mIsCounted(inMedia.video && inMedia.video->streamIndex == inTrack.streamIndex &&
                                                   inMedia.video->timing == FrameTiming::kCounted)
{
    Rewind();
}

ffmpeg::Packet TrackDemuxer::Read()
{
    mIsAtStart = false;
    while (ffmpeg::Packet packet = mContainer ? mContainer->Read() : nullptr) {
        if (packet->stream_index != mTrack.streamIndex || (mRestamper && !mRestamper->Restamp(*packet)))
            continue;
        // Only the packet that took a pack's stamp has a position.
        if (mUnsoundStamps > 0 && packet->pos >= 0)
            --mUnsoundStamps;
        if (mUnsoundStamps == 0)
            return packet;
    }
    return nullptr;
}

bool TrackDemuxer::Seek(int64_t inTimestamp)
{
    if (mContainer && mMedia.places)
        return SeekByPlaces(inTimestamp);
    if (!mContainer || !mMedia.canJump || mIsCounted)
        return false;
    mIsAtStart = false;
    mUnsoundStamps = mContainer->Is("mpeg") ? kUnsoundStampsAfterSeek + 1 : 0;
    // Matroska indexes only the pictures of a file that has any; seeking by the sound would read all up to there.
    const Track& guide = mMedia.video && mContainer->Is("matroska") ? *mMedia.video : mTrack;
    return mContainer->Seek(guide.streamIndex, av_rescale_q(inTimestamp, mTrack.timeBase, guide.timeBase));
}

// The packets before the place that the jump lands on, if any come, are passed over, as their stamps cannot be put
// right.
bool TrackDemuxer::SeekByPlaces(int64_t inTimestamp)
{
    mIsAtStart = false;
    mUnsoundStamps = 0;
    mRestamper.reset();
    const std::shared_ptr<FilePlaces>& places = mMedia.places;
    const std::optional<Place> place = places->FindKeyframe(mTrack.streamIndex, inTimestamp);
    if (!place || !places->MoveTo(*mContainer, *place))
        return false;
    mRestamper.emplace(places->GetStamps(), mIsCounted ? std::set{mTrack.streamIndex} : std::set<int>{});
    return true;
}

void TrackDemuxer::Rewind()
{
    if (mIsAtStart)
        return;
    mContainer.emplace(mMedia.file);
    // Other formats need it to find their streams or to work out timestamps just as they did for the probe.
    if (!mContainer->Is("mov"))
        mContainer->AnalyzeStreams();
    for (AVStream* stream : mContainer->GetStreams()) {
        if (stream->index != mTrack.streamIndex)
            stream->discard = AVDISCARD_ALL;
    }
    mIsAtStart = true;
    mUnsoundStamps = 0;
    mRestamper.reset();
}

} // namespace vantrel
