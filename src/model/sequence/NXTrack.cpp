/*
 * Builds the timeline entries of one track and files them in a map keyed by start time. The adders
 * create an entry first and then pass it to Insert, which also reports it to the owning sequence.
 * Entries with media or a look are afterwards handed to the sequence's media cache, which shares
 * the same entry.
 */
#include "model/sequence/NXTrack.h"

#include "engine/Handles.h"
#include "model/sequence/NXClipMediaCache.h"
#include "model/sequence/NXSequence.h"

namespace NuvexaIF {

NXTrack::NXTrack(NXSequence& inOwner, std::string inName)
    : mHandle(MakeBindingHeader(this)), mOwner(inOwner), mName(std::move(inName))
{}

std::shared_ptr<ClipEntry> NXTrack::AddClip(std::shared_ptr<NXBaseSequence> inClip, const ClipPlacement& inPlacement,
                                            const NXLayerProperties& inProperties, ClipEntryKind inKind, bool inHeadsUp)
{
    const auto entry = std::make_shared<ClipEntry>(inPlacement, inProperties, inKind, inHeadsUp, false);
    // Set before Insert, so that the sequence accounts for an entry that already has its clip.
    // AddLayerEntry passes null here.
    entry->SetClip(std::move(inClip));
    Insert(entry->GetSequenceStart(), entry);
    return entry;
}

void NXTrack::AddLayerEntry(const ClipPlacement& inPlacement, const NXLayerProperties& inProperties, bool inHeadsUp)
{
    AddClip(nullptr, inPlacement, inProperties, ClipEntryKind::kNoMedia, inHeadsUp);
}

void NXTrack::AddLayerEntryWithMedia(const ClipPlacement& inPlacement, const PrepareMediaAsyncInfo& inLookIds,
                                     const NXLayerProperties& inProperties, bool inHeadsUp)
{
    const auto entry = std::make_shared<ClipEntry>(inPlacement, inProperties, ClipEntryKind::kNoMedia, inHeadsUp, true);
    Insert(entry->GetSequenceStart(), entry);
    mOwner.GetMediaCache()->AddMediaEntry(entry, {.lookIds = inLookIds});
}

void NXTrack::AddMediaClip(const MediaReference& inMedia, const ClipPlacement& inPlacement,
                           const NXLayerProperties& inProperties, ClipEntryKind inKind, bool inHeadsUp)
{
    const auto entry = std::make_shared<ClipEntry>(inPlacement, inProperties, inKind, inHeadsUp, true);
    Insert(entry->mStart, entry);
    mOwner.GetMediaCache()->AddMediaEntry(entry, inMedia);
}

void NXTrack::Insert(tovikmediatypes::Ticks inKey, const std::shared_ptr<ClipEntry>& inEntry)
{
    // Assignment, unlike emplace, lets a later entry replace one with an equal key. The replaced
    // entry lives on only while others still share it.
    mEntries[inKey] = inEntry;
    mOwner.AccountForClip(*inEntry);
}

} // namespace NuvexaIF
