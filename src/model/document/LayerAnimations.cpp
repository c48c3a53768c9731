/*
 * Converts a layer's timing, animations and volume into a placement with keyframes, and puts it on
 * a new track of the sequence. JsonParseAnimations computes the placement, lets ReadAnimation add
 * keyframes for each animation, then adds volume keyframes and hands over either a media entry or
 * a plain layer entry. The layer properties are passed along by reference while the animations are
 * read, so the entry must be created after them to receive their end values.
 */
#include "model/document/LayerAnimations.h"

#include "libs/core/Trace.h"
#include "model/document/DocumentPath.h"
#include "model/document/KeyPaths.h"
#include "model/sequence/NXClipMediaCache.h"
#include "model/sequence/NXSequence.h"
#include "model/sequence/NXTrack.h"

namespace NuvexaIF {

namespace {

// Stands for a number that the document leaves out.
constexpr float kUnset = -1;
constexpr double kClosingFadeSeconds = 2;

constexpr std::pair<std::string_view, KeyframeEasing> kTimingFunctions[] = {
    {"linear", kEasingLinear},
    {"easeIn", kEasingEaseIn},
    {"easeOut", kEasingEaseOut},
    {"easeInOut", kEasingEaseInOut},
};

// A name is compared with the node's own text. An object has no text and falls through to its
// control points; a missing function or an unknown name has none of these and becomes linear.
KeyframeEasing ReadTimingFunction(const DocumentTree& inFunction)
{
    for (const auto& [name, easing] : kTimingFunctions) {
        if (name == inFunction.data())
            return easing;
    }
    const auto read = [&](const char* inMember) { return GetValue(inFunction, inMember, kUnset); };
    KeyframeEasing easing{false, read("c1x"), read("c1y"), read("c2x"), read("c2y")};
    // One given control value is enough to make the easing a curve; those left out then stay at
    // kUnset.
    easing.linear = easing.c1x == kUnset && easing.c1y == kUnset && easing.c2x == kUnset && easing.c2y == kUnset;
    return easing;
}

// Animations are cut off at the limit, in seconds after the layer's start.
void ReadAnimation(const DocumentContext& inContext, const DocumentTree& inAnimation, double inLimit, double inInPoint,
                   NXLayerProperties& ioProperties, ClipPlacement& ioPlacement)
{
    // Unlike GetMember, get_child throws when the member is missing.
    const std::string& keyPath = inAnimation.get_child("keyPath").data();
    const double begin = GetValue(inAnimation, "beginTime", 0.0);
    double duration = GetValue(inAnimation, "duration", 0.0);
    // The end moves but the values do not: with a limit of 5, an animation from 4 lasting 3 is cut
    // to 1 second and still reaches its full end value at 5.
    if (begin + duration > inLimit)
        duration = inLimit - begin;
    // Also catches animations that begin at or after the limit, whose cut duration is zero or
    // negative. Returning here keeps their end values out of the layer's properties.
    if (duration <= 0)
        return;

    const KeyframeEasing easing = ReadTimingFunction(GetMember(inAnimation, "timingFunction"));
    for (const auto& [kind, from, to] : ReadAnimatedValues(inContext, keyPath, inAnimation, ioProperties)) {
        // The in point shifts layer time to media time: a begin of 1, a duration of 2 and an in
        // point of 3 give keyframes at 4 and 6. The easing goes with the first keyframe of the
        // pair.
        ioPlacement.AddKeyframe(kind, TruncateToGrid(begin + inInPoint), from, easing);
        ioPlacement.AddKeyframe(kind, TruncateToGrid(begin + inInPoint + duration), to);
    }
}

void AddVolumeKeyframe(ClipPlacement& ioPlacement, double inSeconds, float inVolume)
{
    ioPlacement.AddKeyframe(kNXKeyframeVolume, TruncateToGrid(inSeconds), std::array{inVolume});
}

void AddMediaEntry(const DocumentContext& inContext, const LayerScope& inScope, const LayerContents& inContents,
                   const ClipPlacement& inPlacement, const NXLayerProperties& inProperties)
{
    NXSequence& sequence = inContext.sequence;
    const std::string asset = inContext.LookUpName(inContents.asset);
    const tovikcore::Guid assetId(asset);

    MediaReference media;
    media.lookIds = {inContents.lookId, sequence.GetObjectId()};
    // A photo known by identifier is referred to by its id. Other media with an identifier are
    // resolved to a file, and an asset that is no identifier is taken as a path relative to the
    // scope's file.
    if (!assetId.IsNil() && inContents.kind == ClipEntryKind::kPhoto) {
        media.mediaIds = {assetId, sequence.GetObjectId()};
        TOVIK_TRACE("NXSequence", 6, "JsonParseAnimations:isPhoto with GUID: AddClip  : ", asset);
    } else {
        media.file = assetId.IsNil() ? ResolvePath(asset, inScope.file)
                                     : ResolveMediaPath(assetId, inScope.file, sequence.GetObjectId());
        TOVIK_TRACE("NXSequence", 6, "JsonParseSlideShow: AddClip  : ", media.file);
    }
    sequence.NewTrack(inProperties.mLayerName)
        ->AddMediaClip(media, inPlacement, inProperties, inContents.kind, inProperties.mHeadsUpDisplay);
}

} // namespace

// The properties are taken by value, so end values that animations write back reach the new entry
// but not the caller's copy.
void JsonParseAnimations(const DocumentContext& inContext, const DocumentTree& inLayer, const LayerScope& inScope,
                         const LayerContents& inContents, NXLayerProperties inProperties)
{
    const auto readTime = [&](const char* inMember, double inDefault) {
        const double seconds = GetValue<double>(inLayer, inMember, kUnset);
        return seconds == kUnset ? inDefault : seconds;
    };
    const double begin = readTime("beginTime", 0);
    const double duration = readTime("duration", inScope.duration);
    const double enclosedDuration = begin + duration > inScope.duration ? inScope.duration - begin : duration;
    // Covers a layer of no length and one that begins exactly at the enclosing end: with an
    // enclosing duration of 10, a begin of 10 leaves 0.
    if (enclosedDuration == 0)
        return;

    const double inPoint = inContents.inPoint;
    // The start is moved back by the in point so that this media time falls on the layer's begin.
    // With begin 2, offset 10, in point 3 and duration 5, the values are 9, 3 and 8 before they
    // are put on the grid, and media time 3 plays at 9 + 3 = 12.
    ClipPlacement placement{TruncateToGrid(begin + inScope.offset - inPoint), TruncateToGrid(inPoint),
                            RoundToGrid(duration + inPoint)};
    for (const auto& [name, animation] : GetMember(inLayer, "animations"))
        ReadAnimation(inContext, animation, duration + begin + inScope.offset, inPoint, inProperties, placement);

    const float volume = GetValue(inLayer, "volume", 1.f);
    const bool hasSound = inContents.kind == ClipEntryKind::kAudio || inContents.kind == ClipEntryKind::kVideo;
    const auto isVolume = [](const NXKeyframe& inKeyframe) { return inKeyframe.kind == kNXKeyframeVolume; };
    // The layer's constant volume applies only when no animation has set volume keyframes, so this
    // check must follow the animation loop.
    if (hasSound && std::ranges::none_of(placement.keyframes, isVolume))
        AddVolumeKeyframe(placement, 0, volume);
    if (inScope.fadeOutAudio) {
        // Keyframes lie on the media's own time axis.
        const double end = inScope.duration - begin + inPoint;
        // Holds the volume until the fade, then falls to 0 at the enclosing end. With an enclosing
        // duration of 20, a begin of 4 and an in point of 3, the end is 19 and the fade starts at
        // 17.
        AddVolumeKeyframe(placement, 0, volume);
        AddVolumeKeyframe(placement, end - kClosingFadeSeconds, volume);
        AddVolumeKeyframe(placement, end, 0);
    }

    // Contents of a known type but with an empty asset also take the second branch.
    if (!inContents.asset.empty()) {
        AddMediaEntry(inContext, inScope, inContents, placement, inProperties);
    } else {
        TOVIK_TRACE("NXSequence", 6, "ParseCSVFile: AddClip Animation : ");
        inContext.sequence.NewTrack(inProperties.mLayerName)
            ->AddLayerEntry(placement, inProperties, inProperties.mHeadsUpDisplay);
    }
}

} // namespace NuvexaIF
