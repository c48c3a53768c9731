/*
 * Answers where a seek can land by binary search over the keyframes kept so far, and asks the
 * finder for more only when the answer could still change. Readers share one mutex: lookups take
 * it shared, while learning takes it exclusively, since it appends to the kept places.
 * FindKeyframe and FindEnd drive LearnMore, which passes each batch from the finder through Keep.
 * The const lookups never learn, so their answers depend on what earlier calls have found.
 */
#include "libs/medialink/file/places/FilePlaces.h"

#include <algorithm>
#include <mutex>

namespace vantrel {

FilePlaces::FilePlaces(std::unique_ptr<PlaceFinder> inFinder, std::map<int, int64_t> inSpacing)
    : mFinder(std::move(inFinder))
{
    // No stream is added after this loop, which is why the methods can look one up before they
    // take the lock.
    for (const auto& [stream, spacing] : inSpacing)
        mStreams[stream].spacing = std::max<int64_t>(spacing, 0);
}

std::optional<Place> FilePlaces::FindKeyframe(int inStream, int64_t inTimestamp)
{
    if (!mStreams.contains(inStream))
        return std::nullopt;
    {
        const std::shared_lock lock(mMutex);
        if (IsKnownBeyond(inStream, inTimestamp))
            return FindKeptKeyframe(inStream, inTimestamp);
    }
    const std::unique_lock lock(mMutex);
    // Checked again because another thread may have learnt enough between the release of the
    // shared lock and this one.
    while (!IsKnownBeyond(inStream, inTimestamp) && LearnMore()) {
    }
    return FindKeptKeyframe(inStream, inTimestamp);
}

std::optional<int64_t> FilePlaces::FindEnd(int inStream)
{
    const auto stream = mStreams.find(inStream);
    if (stream == mStreams.end())
        return std::nullopt;
    const std::unique_lock lock(mMutex);
    while (LearnMore()) {
    }
    return stream->second.latest;
}

std::optional<Place> FilePlaces::FindKeyframeBack(int inStream, int64_t inTimestamp, size_t inCount) const
{
    const auto stream = mStreams.find(inStream);
    if (stream == mStreams.end() || inCount == 0)
        return std::nullopt;
    const std::shared_lock lock(mMutex);
    const std::vector<size_t>& kept = stream->second.kept;
    const auto before =
        std::ranges::lower_bound(kept, inTimestamp, {}, [this](size_t inKept) { return mKept[inKept].timestamp; });
    const auto count = static_cast<size_t>(before - kept.begin());
    if (count == 0)
        return std::nullopt;
    // With five keyframes before the timestamp, an inCount of 2 gives index 3, and an inCount of 9
    // is cut to 5 and gives index 0.
    return mKept[kept[count - std::min(count, inCount)]];
}

std::optional<Place> FilePlaces::FindAt(int inStream, int64_t inPosition) const
{
    const auto stream = mStreams.find(inStream);
    if (stream == mStreams.end())
        return std::nullopt;
    const std::shared_lock lock(mMutex);
    const std::vector<size_t>& kept = stream->second.kept;
    const auto found =
        std::ranges::lower_bound(kept, inPosition, {}, [this](size_t inKept) { return mKept[inKept].position; });
    return found != kept.end() && mKept[*found].position == inPosition ? std::optional(mKept[*found]) : std::nullopt;
}

bool FilePlaces::MoveTo(Container& ioContainer, const Place& inPlace) const
{
    const std::shared_lock lock(mMutex);
    return mFinder->MoveTo(ioContainer, inPlace, mKept);
}

StampSource FilePlaces::GetStamps() const
{
    return [this](const AVPacket& inPacket) -> std::optional<int64_t> {
        const std::optional<Place> place = FindAt(inPacket.stream_index, inPacket.pos);
        return place ? std::optional(place->timestamp) : std::nullopt;
    };
}

bool FilePlaces::IsComplete() const
{
    const std::shared_lock lock(mMutex);
    return mIsComplete;
}

size_t FilePlaces::CountKept() const
{
    const std::shared_lock lock(mMutex);
    return mKept.size();
}

// Timestamps rise within a stream, so a later place of it can only lie beyond the latest that is known.
bool FilePlaces::IsKnownBeyond(int inStream, int64_t inTimestamp) const
{
    const std::optional<int64_t>& latest = mStreams.at(inStream).latest;
    return mIsComplete || (latest && *latest > inTimestamp);
}

std::optional<Place> FilePlaces::FindKeptKeyframe(int inStream, int64_t inTimestamp) const
{
    const std::vector<size_t>& kept = mStreams.at(inStream).kept;
    // For kept timestamps 0, 50 and 100, a target of 50 finds 100 here and steps back to 50; a
    // target below 0 has nothing to step back to.
    const auto after =
        std::ranges::upper_bound(kept, inTimestamp, {}, [this](size_t inKept) { return mKept[inKept].timestamp; });
    return after != kept.begin() ? std::optional(mKept[*std::prev(after)]) : std::nullopt;
}

bool FilePlaces::LearnMore()
{
    if (mIsComplete)
        return false;
    // Drops what a call that threw may have left behind; mIsComplete is then still false, so the
    // finder is asked again.
    mFound.clear();
    const bool hasMore = mFinder->FindMore(mFound);
    for (const Place& place : mFound)
        Keep(place);
    mFound.clear();
    // Set only after the batch is kept, as the finder's last call may also bring places.
    mIsComplete = !hasMore;
    return hasMore;
}

// A place that does not come after the last kept one of its stream, in the file and in time, is no place to land on.
void FilePlaces::Keep(const Place& inPlace)
{
    const auto found = mStreams.find(inPlace.stream);
    if (found == mStreams.end())
        return;
    Stream& stream = found->second;
    // Comes before the filters below, so that pictures which are not kept still move the known
    // range on.
    stream.latest = std::max(stream.latest.value_or(inPlace.timestamp), inPlace.timestamp);
    if (!inPlace.isKeyframe || inPlace.position < 0)
        return;
    if (!stream.kept.empty()) {
        const Place& last = mKept[stream.kept.back()];
        // At least 1, so equal timestamps never pass: after 100, a spacing of 0 drops 100 and
        // keeps 101. The 128-bit difference cannot overflow.
        const __int128_t spacing = std::max<int64_t>(stream.spacing, 1);
        if (inPlace.position <= last.position || __int128_t{inPlace.timestamp} - last.timestamp < spacing)
            return;
    }
    // An index stays valid when mKept reallocates, and must be taken before the place is appended.
    stream.kept.push_back(mKept.size());
    mKept.push_back(inPlace);
}

} // namespace vantrel
