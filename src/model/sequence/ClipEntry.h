#pragma once

#include "libs/core/Guid.h"
#include "libs/core/SharedSlot.h"
#include "libs/mediatypes/Time.h"
#include "model/layer/NXLayerProperties.h"
#include "model/sequence/ClipPlacement.h"
#include "model/sequence/KeyframeTrack.h"

#include <cstdint>
#include <memory>

namespace NuvexaIF {

class NXBaseSequence;

enum class ClipEntryKind : std::uint32_t { kAudio = 1, kPhoto = 2, kVideo = 3, kNoMedia = 4 };

// One clip, or one layer without media, placed on a track. But for its clip it does not change once the sequence
// has been built, so any number of threads may evaluate it.
class ClipEntry {
public:
    using Ticks = tovikmediatypes::Ticks;

    // Throws std::invalid_argument when a time of the placement has a denominator of 0.
    ClipEntry(const ClipPlacement& inPlacement, const NXLayerProperties& inProperties, ClipEntryKind inKind,
              bool inHeadsUp, bool inCacheMedia);

    // Where the entry begins and ends on the sequence's time axis.
    Ticks GetSequenceStart() const { return mStart + mIn; }
    Ticks GetSequenceEnd() const { return mStart + mOut; }

    // Which of the two render sessions take the entry.
    bool IsAudible() const { return mKind == ClipEntryKind::kAudio || mKind == ClipEntryKind::kVideo; }
    bool IsVisible() const { return mKind != ClipEntryKind::kAudio; }

    // The clip that the host added, or the one that the media cache holds open just now, or null.
    std::shared_ptr<NXBaseSequence> GetClip() const { return mClip.Get(); }
    void SetClip(std::shared_ptr<NXBaseSequence> inClip) { mClip.Exchange(std::move(inClip)); }

    const std::string& GetLayerName() const { return mBaseProperties.mLayerName; }

    // The layer's properties at a time on the clip's own axis.
    void EvaluateProperties(Ticks inTime, NXLayerProperties& outProperties) const;

    // The keyframes of one float, from kNXOpacity to kNXHeight.
    const ScalarKeyframeTrack& GetKeyframes(NXLayerPropertyId inProperty) const { return mScalarTracks.at(inProperty); }
    // For the mixer. They are not always in time order: the first pair that encloses a time holds.
    const ScalarKeyframeTrack& GetVolumeKeyframes() const { return mVolumeTrack; }

    // Multiplies the values of one float's keyframes. Only while the sequence is being built.
    void ScaleKeyframes(NXLayerPropertyId inProperty, float inFactor);

    // The keys under which the entry's two renderers register with the media cache.
    const tovikcore::Guid mAudioGuid = tovikcore::Guid::CreateUnique();
    const tovikcore::Guid mVideoGuid = tovikcore::Guid::CreateUnique();
    // The sequence time of the clip's own time 0, and the part of its own axis that is used.
    const Ticks mStart;
    const Ticks mIn;
    const Ticks mOut;
    const ClipEntryKind mKind;
    const bool mHeadsUp;
    // The media cache looks after the entry. A kNoMedia entry has only a look there, and is never reported ready.
    const bool mCacheMedia;

private:
    void AddKeyframe(const NXKeyframe& inKeyframe);

    const NXLayerProperties mBaseProperties;
    ScalarKeyframeTrack mVolumeTrack;
    // Indexed by the property that each drives.
    std::array<ScalarKeyframeTrack, kNXHeight + 1> mScalarTracks;
    KeyframeTrack<4> mColorTrack;
    KeyframeTrack<16> mTransformTrack;

    tovikcore::SharedSlot<NXBaseSequence> mClip;
};

} // namespace NuvexaIF
