/*
 * Measures the harmony of each beat and from it the place of the downbeat. A beat's middle frames
 * are windowed, transformed and folded into twelve pitch classes, using one transform and one note
 * map for the whole clip. The levels are then compared from beat to beat, and blocks of four bars
 * each vote for the phase where the harmony changes most.
 */
#include "analysis/Chroma.h"

#include "analysis/FFTTransform.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace NuvexaIF {
namespace {

constexpr int kTransformSize = 65536;
constexpr int kHalfSize = kTransformSize / 2;
constexpr double kLowestC = 32.703;
constexpr int kOctaves = 4;
constexpr int kNoiseRadius = 3;
constexpr float kDynamicRange = 60;
constexpr int kBarsPerVote = 4;

// The spectrum entries within a quarter tone of one note.
struct NoteRange {
    size_t pitchClass;
    int first;
    int last;
};

std::vector<NoteRange> MakeChromaMap(int inSampleRate)
{
    std::vector<NoteRange> notes;
    const double quarterTone = std::exp2(1.0 / 24);
    // An octave is used only if the C at its top is no higher than half the sample rate.
    for (int octave = 0; octave < kOctaves && std::ldexp(kLowestC, octave + 1) <= inSampleRate * 0.5; ++octave) {
        for (size_t pitchClass = 0; pitchClass < Chroma().size(); ++pitchClass) {
            // The frequency as a position in the spectrum. At 44100 Hz the lowest C lies at 48.6,
            // and a quarter tone either way gives entries 48 to 50.
            const double center = kLowestC * std::exp2(octave + pitchClass / 12.0) * kTransformSize / inSampleRate;
            notes.push_back({pitchClass, static_cast<int>(std::ceil(center / quarterTone)),
                             static_cast<int>(std::floor(center * quarterTone))});
        }
    }
    return notes;
}

// Takes the power spectrum of the middle of a beat, away from the attacks at both ends.
class BeatSpectra {
public:
    // The grid's first spacing sets the segment for every beat, so all spectra share one window. A
    // spacing of 25 skips 3 frames at each end and keeps 18. At 44100 Hz 471 bins are kept, which
    // reach to about 317 Hz.
    BeatSpectra(const std::vector<std::vector<float>>& inSampleFrames, int inFrameSize, int inSampleRate, int inSpacing)
        : mSampleFrames(inSampleFrames), mSkippedFrames((inSpacing - 1) / 8),
          mFrameCount(inSpacing - 1 - 2 * mSkippedFrames),
          mBinCount(std::min(static_cast<int>(350 / (float(kHalfSize) / inSampleRate)), kHalfSize)),
          mWindow(MakeHannWindow(std::min(mFrameCount * inFrameSize, kTransformSize)))
    {}

    // Entry k + 1 is bin k.
    Curve Compute(int inBeat)
    {
        const std::span<float> input = mTransform.GetInput();
        // Beats count frames from 1, the sample frames from 0.
        const size_t first = inBeat + mSkippedFrames - 1;
        size_t filled = 0;
        for (size_t frame = first; frame < std::min(first + mFrameCount, mSampleFrames.size() - 1); ++frame) {
            const std::vector<float>& samples = mSampleFrames[frame];
            // An empty frame adds nothing, and the next one closes up to it. Once the window is
            // full the count is 0.
            const size_t count = std::min(samples.size(), mWindow.size() - filled);
            for (size_t i = 0; i < count; ++i)
                input[filled + i] = samples[i] * mWindow[filled + i];
            filled += count;
        }
        // The buffer is reused, so samples of the previous beat would otherwise remain behind a
        // shorter segment.
        std::ranges::fill(input.subspan(filled), 0.0f);

        const auto bins = mTransform.Forward();
        Curve spectrum(mBinCount + 1);
        for (int bin = 0; bin < mBinCount; ++bin)
            spectrum[bin + 1] = BinPower(bins[bin]) + kSmallestPower;
        return spectrum;
    }

private:
    const std::vector<std::vector<float>>& mSampleFrames;
    const int mSkippedFrames;
    const int mFrameCount;
    const int mBinCount;
    const std::vector<float> mWindow; // A segment longer than the transform is cut to fit.
    FFTTransform mTransform{kTransformSize};
};

// Only what stands above the running median counts as a tone.
Chroma FoldIntoPitchClasses(const Curve& inSpectrum, const std::vector<NoteRange>& inNotes)
{
    const int last = LastIndex(inSpectrum) - 1;
    Chroma chroma{};
    for (const NoteRange& note : inNotes) {
        // Notes that reach past the kept bins are cut off here, or add nothing at all.
        for (int entry = note.first; entry <= std::min(note.last, last); ++entry) {
            const float noise =
                RangeMedian(inSpectrum, std::max(1, entry - kNoiseRadius), std::min(entry + kNoiseRadius, last));
            // Dividing by the width of the range keeps high notes, which span more entries, from
            // outweighing low ones.
            chroma[note.pitchClass] += std::max(0.0f, inSpectrum[entry] - noise) / (note.last + 1 - note.first);
        }
    }
    for (float& level : chroma)
        level = std::max(0.0f, 20 * std::log10(level + kSmallestPower));
    return chroma;
}

// How much of each beat's harmony is new. Index 1 is the first beat.
Curve MeasureHarmonicChange(std::vector<Chroma> inChroma)
{
    float top = 0;
    for (const Chroma& chroma : inChroma)
        top = std::max(top, std::ranges::max(chroma));

    for (Chroma& chroma : inChroma) {
        // Levels more than 60 dB below the loudest drop to almost 0. With a top of 80, a level of
        // 50 becomes 30 and one of 15 vanishes. The small constant keeps the sum below from being
        // 0.
        for (float& level : chroma)
            level = std::max(0.0f, level - (top - kDynamicRange)) + kSmallestPower;
        const float sum = std::accumulate(chroma.begin(), chroma.end(), 0.0f);
        for (float& level : chroma)
            level /= sum;
    }

    // The first beat has no predecessor, so its change stays 0.
    Curve change(inChroma.size() + 1);
    for (size_t beat = 1; beat < inChroma.size(); ++beat) {
        // Each beat's levels add up to 1, so what some classes gain others lose. Counting the
        // gains alone measures the whole shift once.
        for (size_t k = 0; k < inChroma[beat].size(); ++k)
            change[beat + 1] += std::max(0.0f, inChroma[beat][k] - inChroma[beat - 1][k]);
    }
    NormalizeToPeak(change);
    return change;
}

// The phase with the most change, on average, in the bars from that beat on.
int Vote(const Curve& inChange, int inFirstBeat, int inMeter)
{
    // In a meter of 4 this takes in 16 beats, or fewer at the end of the clip.
    const int lastBeat = std::min(inFirstBeat + kBarsPerVote * inMeter - 1, LastIndex(inChange));
    Curve averages(inMeter + 1);
    for (int phase = 1; phase <= inMeter; ++phase) {
        int count = 0;
        for (int beat = inFirstBeat + phase - 1; beat <= lastBeat; beat += inMeter, ++count)
            averages[phase] += inChange[beat];
        averages[phase] /= std::max(count, 1);
    }
    return FirstMaximum(averages);
}

} // namespace

std::vector<Chroma> ComputeBeatChroma(const std::vector<std::vector<float>>& inSampleFrames, int inFrameSize,
                                      int inSampleRate, const BeatGrid& inGrid)
{
    BeatSpectra spectra(inSampleFrames, inFrameSize, inSampleRate, inGrid.GetFirstSpacing());
    const std::vector<NoteRange> notes = MakeChromaMap(inSampleRate);
    std::vector<Chroma> chroma;
    for (const int beat : inGrid.beats)
        chroma.push_back(FoldIntoPitchClasses(spectra.Compute(beat), notes));
    return chroma;
}

int EstimateDownbeatPhase(const std::vector<Chroma>& inChroma, int inMeter)
{
    const Curve change = MeasureHarmonicChange(inChroma);
    Curve votes(inMeter + 1);
    // The step is a whole number of bars, so a phase means the same beat of the bar in every
    // block. Each block has one vote, however strong its change.
    for (int beat = 1; beat <= LastIndex(change); beat += kBarsPerVote * inMeter) {
        // Bars without any change abstain, or a long silence would outvote the music.
        if (const int phase = Vote(change, beat, inMeter); phase != 0)
            ++votes[phase];
    }
    return FirstMaximum(votes);
}

} // namespace NuvexaIF
