/*
 * Turns a document's segments into layers under the sequence's root, gives each layer a track, and
 * adds keyframes for its entrance and fade-out. ReadSegments walks the list, and ReadSegment works
 * in a fixed order: variables and parameters, layer tree, layer, transition, track, and last the
 * segment's content. Results gather in the shared context and in mLength, mHasTransitions and
 * mMoves. Moves are kept as fractions, so ScaleMoves has to follow ReadSegments, once the
 * picture's size is known.
 */
#include "model/document/SegmentReader.h"

#include "libs/core/Trace.h"
#include "model/document/LayerReader.h"
#include "model/layer/LayerDump.h"
#include "model/layer/NXLayer.h"
#include "model/sequence/NXSequence.h"
#include "model/sequence/NXTrack.h"

namespace NuvexaIF {

namespace {

// A segment with a transition stays on this much longer, under the start of the next.
constexpr double kTransitionOverlapSeconds = 1;
// A segment's layers outlast it by half a frame, so that truncation never leaves its last frame bare.
constexpr double kHalfFrameSeconds = 0.5 / kDocumentTimescale;

// How a segment enters. Centres are fractions of the picture.
struct Entrance {
    std::string_view type;
    std::string_view subtype;
    NXKeyframeKind kind;
    NXLayerPropertyId property;
    float from;
    float to;
};

// A centre of 0.5 is the middle of the picture, and 1.5 or -0.5 lies one whole picture away from
// it. At a width of 1920, fromRight runs from 2880 to 960 once scaled.
constexpr Entrance kEntrances[] = {
    {"moveIn", "fromRight", kNXKeyframeCenterX, kNXCenterX, 1.5f, 0.5f},
    {"moveIn", "fromLeft", kNXKeyframeCenterX, kNXCenterX, -0.5f, 0.5f},
    {"moveIn", "fromTop", kNXKeyframeCenterY, kNXCenterY, -0.5f, 0.5f},
    {"moveIn", "fromBottom", kNXKeyframeCenterY, kNXCenterY, 1.5f, 0.5f},
    {"fade", "in", kNXKeyframeOpacity, kNXOpacity, 0, 1},
    {"fade", "inOut", kNXKeyframeOpacity, kNXOpacity, 0, 1},
};

void AddKeyframePair(ClipPlacement& ioPlacement, NXKeyframeKind inKind, double inStart, double inDuration, float inFrom,
                     float inTo)
{
    ioPlacement.AddKeyframe(inKind, TruncateToGrid(inStart), std::array{inFrom}, kEasingEaseInOut);
    // The sum is truncated, not its parts, so that the errors do not add up. On a grid of tenths,
    // 0.58 and 0.55 end at 1.1, where truncating both first would give 1.0.
    ioPlacement.AddKeyframe(inKind, TruncateToGrid(inStart + inDuration), std::array{inTo});
}

} // namespace

void SegmentReader::ReadSegments(const DocumentTree& inSegments)
{
    // Transition points lie at both ends of every segment that they allow.
    const std::size_t points = mContext.transitionPoints.size();
    // Four points bound three segments, so a fourth segment in the list is not read. Without
    // points the whole list is read.
    const std::size_t limit = points == 0 ? inSegments.size() : points - 1;

    std::size_t index = 0;
    for (auto it = inSegments.begin(); it != inSegments.end() && index < limit; ++it, ++index)
        ReadSegment(it->second, index, it->second == inSegments.back().second);
}

void SegmentReader::ReadSegment(const DocumentTree& inSegment, std::size_t inIndex, bool inIsLast)
{
    const double begin = GetValue(inSegment, "beginTime", -1.0);
    double duration = GetValue(inSegment, "duration", -1.0);
    // Uses the duration before any overlap is added: a rate of 0.1 over 5 seconds gives 1.5, so a
    // width of 1920 becomes 2880. The variables must be set before the bounds are looked up below,
    // since those may refer to a variable.
    const double zoom = mContext.zoomRate * duration + 1;
    mContext.variables["$zoomWidth"] = static_cast<float>(mContext.width * zoom);
    mContext.variables["$zoomHeight"] = static_cast<float>(mContext.height * zoom);
    ReadSegmentParameters(inSegment);

    const std::string& reference = GetText(inSegment, "layerTree");
    const LayerTree tree = reference.empty() ? LayerTree() : mContext.LoadLayerTree(reference);
    const auto isSet = [&](const std::string& inFlag) {
        return GetValue(inSegment, inFlag, false) || GetValue(inSegment, "transition." + inFlag, false);
    };

    NXLayerProperties properties;
    // Resets the floats and the flags, so the z position and the flags have to be set after it.
    properties.SetDefaultsForSize(mContext.GetNumberOrVariable(tree.root, "bounds.width", -1),
                                  mContext.GetNumberOrVariable(tree.root, "bounds.height", -1));
    properties.mLayerName = reference + "-transition-" + std::to_string(inIndex);
    // A later segment lies higher, and so covers the one before it while the two overlap.
    properties.mValues[kNXZPosition] = static_cast<float>(inIndex);
    properties.mMaskToBounds = false;
    properties.mRequiresUpdate = true;
    properties.mDumpLayer = isSet("dumpLayer");

    NXSequence& sequence = mContext.sequence;
    const auto layer = sequence.NewLayer(properties, *sequence.GetRootLayer());

    ClipPlacement placement{TruncateToGrid(begin), TruncateToGrid(0), RoundToGrid(begin + duration)};
    if (const DocumentTree* transition = FindMember(inSegment, "transition")) {
        mHasTransitions = true;
        if (!inIsLast)
            duration += kTransitionOverlapSeconds;
        // A segment at 2 that lasts 5 now ends at 8 instead of 7. The longer duration also reaches
        // the fade-out, mLength and the scope of the content.
        placement.out = TruncateToGrid(begin + duration);
        ReadTransition(*transition, duration, layer, properties, placement);
    }
    // Turns the end into a length from the start, which works only while both share a denominator:
    // 8 less 2 leaves 6.
    placement.out.numerator -= placement.start.numerator;
    sequence.NewTrack(layer->mName)->AddLayerEntry(placement, properties, isSet("headsUpDisplay"));
    mLength = std::max(mLength, begin + duration);

    TOVIK_TRACE("NXSequence", 6, "---Tree After Adding Transition---");
    // Runs before ReadLayer, so this segment's own content is not in the dump yet.
    DumpLayer(*sequence.GetRootLayer(), false);
    TOVIK_TRACE("NXSequence", 6, "----------------------------------");

    if (!reference.empty()) {
        const LayerScope scope{tree.file, begin, duration + kHalfFrameSeconds};
        ReadLayer(mContext, reference + std::to_string(inIndex), tree.root, scope, *layer);
    }
}

void SegmentReader::ReadSegmentParameters(const DocumentTree& inSegment)
{
    // Entries are added or overwritten but not removed here, so a name set by an earlier segment
    // still holds in a later one that does not set it.
    for (const auto& [name, value] : GetMember(inSegment, "parameters"))
        mContext.nameTable[name] = value.data();
}

void SegmentReader::ReadTransition(const DocumentTree& inTransition, double inSegmentDuration,
                                   const std::shared_ptr<NXLayer>& ioLayer, NXLayerProperties& ioEntryProperties,
                                   ClipPlacement& ioPlacement)
{
    const double duration = GetValue(inTransition, "duration", -1.0);
    const std::string& subtype = GetText(inTransition, "subtype");
    std::string_view type = GetText(inTransition, "type");
    if (type == "push")
        type = "moveIn";

    for (const Entrance& entrance : kEntrances) {
        if (entrance.type != type || entrance.subtype != subtype)
            continue;
        AddKeyframePair(ioPlacement, entrance.kind, 0, duration, entrance.from, entrance.to);
        // The layer was created before its transition was read, so the starting value goes both to
        // it and to the properties of the track entry.
        ioLayer->mLayerProperties.mValues[entrance.property] = entrance.from;
        ioEntryProperties.mValues[entrance.property] = entrance.from;
        if (type == "moveIn")
            mMoves.push_back({ioLayer, entrance.property});
    }
    if (type == "fade" && (subtype == "out" || subtype == "inOut")) {
        // The duration passed in includes the overlap: with 6 seconds and a fade of 1, the opacity
        // falls from 5 to 6. An inOut fade also matched the table above and so has both pairs.
        AddKeyframePair(ioPlacement, kNXKeyframeOpacity, inSegmentDuration - duration, duration, 1, 0);
        ioEntryProperties.mValues[kNXOpacity] = 1;
    }
}

// Multiplies in place, so a second call would scale the same moves again. Fades are not in mMoves,
// because opacity does not depend on the picture's size.
void SegmentReader::ScaleMoves(float inWidth, float inHeight)
{
    for (const auto& [layer, coordinate] : mMoves) {
        const float extent = coordinate == kNXCenterX ? inWidth : inHeight;
        layer->mLayerProperties.mValues[coordinate] *= extent;
        mContext.sequence.ScaleTrackKeyframes(layer->mName, coordinate, extent);
    }
}

} // namespace NuvexaIF
