#pragma once

#include "model/sequence/ClipEntry.h"

#include <map>
#include <memory>
#include <string>

namespace NuvexaIF {

class NXSequence;
struct MediaReference;
struct PrepareMediaAsyncInfo;

// One row of a sequence's timeline. Nothing locks it: entries are added before the sequence is played or exported.
// The adders throw std::invalid_argument, and add nothing, when a time of the placement has a denominator of 0.
class NXTrack {
public:
    using Entries = std::map<tovikmediatypes::Ticks, std::shared_ptr<ClipEntry>>;

    NXTrack(NXSequence& inOwner, std::string inName);
    NXTrack(const NXTrack&) = delete;
    NXTrack& operator=(const NXTrack&) = delete;

    // Places a clip, replacing an entry that begins at the same time.
    std::shared_ptr<ClipEntry> AddClip(std::shared_ptr<NXBaseSequence> inClip, const ClipPlacement& inPlacement,
                                       const NXLayerProperties& inProperties, ClipEntryKind inKind, bool inHeadsUp);
    // Places a layer that is only animated.
    void AddLayerEntry(const ClipPlacement& inPlacement, const NXLayerProperties& inProperties, bool inHeadsUp);
    // The same with a look, which the media cache asks the host for.
    void AddLayerEntryWithMedia(const ClipPlacement& inPlacement, const PrepareMediaAsyncInfo& inLookIds,
                                const NXLayerProperties& inProperties, bool inHeadsUp);
    // Places media that the media cache opens when the play position comes near.
    void AddMediaClip(const MediaReference& inMedia, const ClipPlacement& inPlacement,
                      const NXLayerProperties& inProperties, ClipEntryKind inKind, bool inHeadsUp);

    const BindingHeader* GetHandle() const { return &mHandle; }
    // Also the name of the layer that the track's pictures go to.
    const std::string& GetName() const { return mName; }
    // In time order.
    const Entries& GetEntries() const { return mEntries; }

private:
    void Insert(tovikmediatypes::Ticks inKey, const std::shared_ptr<ClipEntry>& inEntry);

    const BindingHeader mHandle;
    NXSequence& mOwner;
    const std::string mName;
    Entries mEntries;
};

} // namespace NuvexaIF
