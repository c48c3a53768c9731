/*
 * Chooses the frames of an onset map at which a cut may fall, at least half a beat apart, and can
 * then pull one back onto a stronger onset just before it.
 */
#include "analysis/TransitionCandidates.h"

namespace NuvexaIF {
namespace {

constexpr float kStrongOnset = 5.6f;
constexpr int kSnapFrames = 2; // About 50 ms.
constexpr double kSnapFactor = 1.5;

} // namespace

std::vector<int> SelectTransitionCandidates(const Curve& inOnsetMap, const BeatGrid& inGrid, int inPhase)
{
    std::vector<bool> marked(inOnsetMap.size());
    // The phase counts from 1: phase 3 starts at beat index 2, and phase 0 marks no downbeat.
    if (inPhase > 0) {
        for (size_t beat = inPhase - 1; beat < inGrid.beats.size(); beat += inGrid.meter)
            marked[inGrid.beats[beat]] = true;
    }
    marked.back() = true;

    const int halfBeat = inGrid.GetFirstSpacing() / 2;
    std::vector<int> candidates;
    for (int frame = 1; frame <= LastIndex(inOnsetMap); ++frame) {
        if (!marked[frame] && inOnsetMap[frame] <= kStrongOnset)
            continue;
        // A replacement restarts the half beat: with 10 frames, a stronger 107 replaces 100, and
        // 112 is then measured against 107. On a tie the earlier frame stays.
        if (candidates.empty() || frame >= candidates.back() + halfBeat)
            candidates.push_back(frame);
        else if (inOnsetMap[frame] > inOnsetMap[candidates.back()])
            candidates.back() = frame;
    }
    return candidates;
}

int SnapToOnset(const Curve& inOnsetMap, int inFrame)
{
    const int first = inFrame - kSnapFrames;
    // Keeps the index below from going negative, since strongest can be first - 1.
    if (first < 1)
        return inFrame;
    // With no onset in the window, this is the frame before it.
    const int strongest = first + FirstMaximum(SliceFromIndex(inOnsetMap, first, inFrame)) - 1;
    return inOnsetMap[strongest] > kSnapFactor * inOnsetMap[inFrame] ? strongest : inFrame;
}

} // namespace NuvexaIF
