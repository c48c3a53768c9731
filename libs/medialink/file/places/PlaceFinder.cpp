/*
 * Picks by container how a reader seeks without relying on the file's own index, and gathers the
 * first packets that the MXF finder takes stamps from. A reader passes packets to Note until
 * IsEnough, and MakePlaceFinder then hands those kept to the MXF finder alone. Matroska and AVI
 * finders work without them.
 */
#include "libs/medialink/file/places/PlaceFinder.h"

#include "libs/medialink/file/ends/Kinds.h"
#include "libs/medialink/file/places/Kinds.h"

#include <algorithm>

namespace vantrel {

namespace {

// Enough to pass a few edit units of an MXF file.
constexpr int kMostOpeningPackets = 64;
constexpr int kOpeningPacketsOfAStream = 2;

} // namespace

// Only an MXF file's finder asks for them.
OpeningPackets::OpeningPackets(const Container& inContainer) : mIsNeeded(inContainer.Is("mxf"))
{
    for (const AVStream* stream : inContainer.GetStreams()) {
        const AVMediaType type = stream->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO)
            mStreams.push_back(stream->index);
    }
    // Runs parallel to mStreams: one position serves both.
    mCounts.resize(mStreams.size());
}

void OpeningPackets::Note(const AVPacket& inPacket)
{
    const auto stream = std::ranges::find(mStreams, inPacket.stream_index);
    if (IsEnough() || stream == mStreams.end())
        return;
    // Counts before the position is checked, so that a stream whose packets state none still ends
    // the wait, at 64 noted packets.
    ++mNoted;
    if (inPacket.pos < 0)
        return;
    int& count = mCounts[static_cast<size_t>(stream - mStreams.begin())];
    if (count < kOpeningPacketsOfAStream) {
        ++count;
        mKept.push_back({inPacket.stream_index, inPacket.pos, inPacket.size, inPacket.pts, inPacket.dts});
    }
}

bool OpeningPackets::IsEnough() const
{
    // Without streams of pictures or sound mCounts is empty, all_of holds, and nothing is awaited.
    return !mIsNeeded || mNoted >= kMostOpeningPackets ||
           std::ranges::all_of(mCounts, [](int inCount) { return inCount >= kOpeningPacketsOfAStream; });
}

std::unique_ptr<PlaceFinder> MakePlaceFinder(const Container& inContainer, const LocalFile& inFile,
                                             const OpeningPackets& inOpening)
{
    if (inContainer.Is("matroska"))
        return places::MakeMatroskaPlaces(inContainer, inFile);
    if (inContainer.Is("avi"))
        return places::MakeAVIPlaces(inContainer, inFile);
    if (inContainer.Is("mxf"))
        return places::MakeMXFPlaces(inContainer, inFile, inOpening.Get());
    return nullptr;
}

bool KeepsStampsAcrossJumps(const Container& inContainer, const LocalFile& inFile)
{
    // The file is asked for its index only when it is MXF.
    return !inContainer.Is("mxf") || ends::StatesMXFIndex(inFile);
}

} // namespace vantrel
