/*
 * Writes a sequence's tracks to the trace as readable text. DumpTracks walks the tracks and their
 * entries in time order; DumpEntry prints an entry's times, then its volume and property keyframes
 * through DumpKeyframes. Nothing in the sequence is changed.
 */
#include "model/sequence/TrackDump.h"

#include "libs/core/Trace.h"
#include "model/sequence/CacheWindow.h"
#include "model/sequence/NXSequence.h"
#include "model/sequence/NXTrack.h"

namespace NuvexaIF {

namespace {

constexpr char kCategory[] = "DumpTracks";
constexpr int kLevel = 6;
constexpr int kFramesPerSecond = 30;

// The order here is the order in the trace. A further scalar property needs only a new row.
constexpr std::pair<const char*, NXLayerPropertyId> kDumpedProperties[] = {
    {"Opacity", kNXOpacity},
    {"Angle", kNXAngle},
    {"ZPosition", kNXZPosition},
    {"CenterX", kNXCenterX},
    {"CenterY", kNXCenterY},
    {"TopLeftOriginX", kNXTopLeftOriginX},
    {"TopLeftOriginY", kNXTopLeftOriginY},
    {"Width", kNXWidth},
    {"Height", kNXHeight},
};

// Prints one line for each keyframe, so a property without keyframes leaves no trace at all.
void DumpKeyframes(const char* inLabel, const ScalarKeyframeTrack& inTrack)
{
    for (const ScalarKeyframe& keyframe : inTrack) {
        TOVIK_TRACE(kCategory, kLevel, "        ", inLabel, " time: ", TicksToSeconds(keyframe.time),
                    " :  : ", keyframe.values[0]);
    }
}

void DumpEntry(const ClipEntry& inEntry)
{
    const double start = TicksToSeconds(inEntry.GetSequenceStart());
    // The length comes from the in and out times, not from the place on the timeline. Frame
    // numbers assume 30 a second: 2.5 seconds print as 75.
    const double duration = TicksToSeconds(inEntry.mOut - inEntry.mIn);
    TOVIK_TRACE(kCategory, kLevel, "    Clip:   ", inEntry.GetLayerName());
    TOVIK_TRACE(kCategory, kLevel, "    startTime: ", start, " (", start * kFramesPerSecond, ")");
    TOVIK_TRACE(kCategory, kLevel, "    inTime: ", TicksToSeconds(inEntry.mIn));
    TOVIK_TRACE(kCategory, kLevel, "    outTime: ", TicksToSeconds(inEntry.mOut));
    TOVIK_TRACE(kCategory, kLevel, "    duration: ", duration, " (", duration * kFramesPerSecond, ")");
    DumpKeyframes("Volume", inEntry.GetVolumeKeyframes());
    for (const auto& [label, property] : kDumpedProperties)
        DumpKeyframes(label, inEntry.GetKeyframes(property));
}

} // namespace

void DumpTracks(const NXSequence& inSequence)
{
    // Spares the walk over all keyframes when nobody would see the output.
    if (!tovikcore::TraceEnabled(kCategory, kLevel))
        return;
    for (const auto& track : inSequence.GetTracks()) {
        TOVIK_TRACE(kCategory, kLevel, "--- track <", track->GetName(), "> ---");
        for (const auto& [start, entry] : track->GetEntries())
            DumpEntry(*entry);
    }
}

} // namespace NuvexaIF
