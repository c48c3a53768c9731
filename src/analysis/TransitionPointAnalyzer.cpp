/*
 * Turns a mono signal into the points, in seconds, at which a cut may fall. Configure derives the
 * hop, transform size, window and bands from the sample rate, ReserveFrames sizes the rows, and
 * AnalyzeFrame fills one row of band energies and one of raw samples. FindTransitionPoints only
 * reads those rows: onset curves give a beat grid, chroma gives the downbeat phase, and the
 * candidates chosen from both are snapped to onsets. Configure and ReserveFrames change the rows
 * without a lock, so neither may overlap a running AnalyzeFrame.
 */
#include "analysis/TransitionPointAnalyzer.h"

#include "analysis/AudioFileNames.h"
#include "analysis/Chroma.h"
#include "analysis/TransitionCandidates.h"

#include <algorithm>
#include <bit>

namespace NuvexaIF {
namespace {

constexpr int kLowestSampleRate = 200;
constexpr size_t kFewestFrames = 3;

} // namespace

bool TransitionPointAnalyzer::Configure(int inSampleRate)
{
    mBandFrames.clear();
    mSampleFrames.clear();
    // Stays 0 for a refused rate, which makes ReserveFrames do nothing; with no rows left,
    // AnalyzeFrame drops its frame.
    mFrameSamples = 0;
    if (inSampleRate < kLowestSampleRate)
        return false;

    // Must come before mFFTSize is recomputed, or it would hold the new size.
    mLookAheadSamples = mFFTSize;
    mSampleRate = inSampleRate;
    mFrameSamples = static_cast<int>(kWindowSeconds * inSampleRate + 0.5);
    mFFTSize = static_cast<int>(std::bit_ceil(static_cast<unsigned>(mFrameSamples)));
    mWindow = MakeHannWindow(mFFTSize);
    mBands = ErbBands(inSampleRate, mFFTSize / 2);
    mBandFrames.assign(1, {});
    mSampleFrames.assign(1, {});
    // The pooled transforms were made for the old size.
    mIdleTransforms.clear();
    return true;
}

void TransitionPointAnalyzer::ReserveFrames(int64_t inTotalSamples)
{
    if (mFrameSamples == 0)
        return;
    // The extra row takes the hop begun at the end: 3000 samples at a hop of 1200 give 2 + 1 rows.
    // A negative total counts as 0.
    const size_t rows = std::max<int64_t>(inTotalSamples, 0) / mFrameSamples + 1;
    mBandFrames.resize(rows);
    mSampleFrames.resize(rows);
}

int TransitionPointAnalyzer::GetLookAheadSamples() const
{
    // A transform longer than the hop and the look-ahead together would read past the chunk.
    return std::max(mLookAheadSamples, mFFTSize - mFrameSamples);
}

void TransitionPointAnalyzer::AnalyzeFrame(uint32_t inFrameIndex, const float* inSamples)
{
    if (inFrameIndex >= mBandFrames.size())
        return;

    // The input buffer is written below, so concurrent calls need a transform each. The rows need
    // no lock, as different frames write different elements.
    std::unique_ptr<FFTTransform> transform = BorrowTransform();
    std::transform(mWindow.begin(), mWindow.end(), inSamples, transform->GetInput().begin(), std::multiplies());
    mBandFrames[inFrameIndex] = mBands.Sum(transform->Forward(), float(mFFTSize) * mFrameSamples);
    mSampleFrames[inFrameIndex].assign(inSamples, inSamples + mFFTSize);
    ReturnTransform(std::move(transform));
}

bool TransitionPointAnalyzer::FindTransitionPoints(std::string_view inSpeed, std::vector<float>& outPoints,
                                                   std::vector<float>& outScores) const
{
    outPoints.clear();
    outScores.clear();
    const std::optional<BarRange> range = FindBarRange(inSpeed);
    if (!range || mBandFrames.size() < kFewestFrames)
        return false;

    const OnsetCurves onsets = MakeOnsetCurves(mBandFrames, mBands.GetBandCount());
    const std::optional<BeatGrid> grid = TrackBeats(onsets, *range);
    if (!grid)
        return false;

    const int phase =
        EstimateDownbeatPhase(ComputeBeatChroma(mSampleFrames, mFFTSize, mSampleRate, *grid), grid->meter);
    const Curve onsetMap = PickOnsetPeaks(onsets.bands);
    // Map index f stands for frame f - 1, so index 41 becomes 40 * kFrameSeconds.
    for (const int candidate : SelectTransitionCandidates(onsetMap, *grid, phase))
        outPoints.push_back((SnapToOnset(onsetMap, candidate) - 1) * kFrameSeconds);
    outScores.assign(outPoints.size(), 1.0f);
    return true;
}

std::string TransitionPointAnalyzer::SourceBaseName() const
{
    const std::string path = StripAudioExtension(mSourceName);
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    return path.substr(path.rfind('/') + 1);
}

std::unique_ptr<FFTTransform> TransitionPointAnalyzer::BorrowTransform()
{
    const std::lock_guard lock(mTransformsMutex);
    if (mIdleTransforms.empty())
        return std::make_unique<FFTTransform>(mFFTSize);
    std::unique_ptr<FFTTransform> transform = std::move(mIdleTransforms.back());
    mIdleTransforms.pop_back();
    return transform;
}

void TransitionPointAnalyzer::ReturnTransform(std::unique_ptr<FFTTransform> inTransform)
{
    const std::lock_guard lock(mTransformsMutex);
    mIdleTransforms.push_back(std::move(inTransform));
}

} // namespace NuvexaIF
