/*
 * Analyses a sound chunk by chunk and turns the result into transition records. The caller renders
 * a chunk while NeedsChunk says so, passes it to TakeChunk and waits for the delay that returns;
 * FindTransitionPoints comes last. TakeChunk either leaves mChunkIndex alone, so that the same
 * chunk is tried again, or analyses the samples and moves on.
 */
#include "model/clip/NXTransitionJob.h"

#include "analysis/TransitionRecords.h"
#include "libs/core/Parallel.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace NuvexaIF {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kFramesPerChunk = 1024;

// A source that is still preparing its sound may render silence in its place. So a silent start is
// asked for again, and after a gap the source is given time to get ahead.
constexpr int kMaxRetries = 11;
constexpr auto kRetryDelay = 500ms;
constexpr auto kSlowRequestDelay = 1000ms;

constexpr std::size_t kFewestUsefulPoints = 3;
constexpr double kFallbackSpacingSeconds = 3;

// One processor gives 1 task, two or three give 2, and four or more give 4.
int GetTaskCount()
{
    const int processors = tovikcore::CPUCount();
    return processors >= 4 ? 4 : std::min(processors, 2);
}

// The end is added as a point of its own: 7 seconds give 0, 3, 6 and 7, and 6 seconds give 0, 3
// and 6.
std::vector<float> SpaceEvenly(double inSeconds)
{
    std::vector<float> points;
    for (double point = 0; point < inSeconds; point += kFallbackSpacingSeconds)
        points.push_back(static_cast<float>(point));
    points.push_back(static_cast<float>(inSeconds));
    return points;
}

} // namespace

NXTransitionJob::NXTransitionJob(std::string inPreset, int inChannels, int inSampleRate,
                                 const tovikmediatypes::RatioTime& inDuration)
    : mPreset(std::move(inPreset)), mChannels(inChannels), mSampleRate(inSampleRate),
      mSeconds(boost::rational_cast<double>(inDuration)),
      mTotalSamples(tovikmediatypes::Rescale(inSampleRate, inDuration.numerator(), inDuration.denominator()))
{
    if (!mAnalyzer.Configure(mSampleRate))
        throw std::invalid_argument("The sample rate is too low to analyse");
    mAnalyzer.ReserveFrames(mTotalSamples);
    mChunkSamples = mAnalyzer.GetHopSamples() * kFramesPerChunk;
    // Each render reaches past its chunk by the look-ahead, so that the last frames also have the
    // samples they need. The next chunk still starts mChunkSamples further on.
    mRenderSamples = mChunkSamples + mAnalyzer.GetLookAheadSamples();
}

std::chrono::milliseconds NXTransitionJob::TakeChunk(std::span<const float> inSamples)
{
    const bool endsInSilence = EndsInSilence(inSamples);
    // Silence in a render that reaches the end of the sound is taken as real.
    const bool silentBeforeEnd = endsInSilence && GetSamplesDone() + mRenderSamples < mTotalSamples;
    mHeardSound |= !endsInSilence;
    // mRetries counts for the whole job, so the waiting adds up to at most 11 * 500 ms = 5.5
    // seconds. After that the silence is analysed as it is.
    if (silentBeforeEnd && !mHeardSound && mRetries < kMaxRetries) {
        ++mRetries;
        return kRetryDelay;
    }

    // Once set this stays set, and a pause follows each later chunk except the last.
    mSlowRequests |= silentBeforeEnd;
    Analyze(inSamples);
    ++mChunkIndex;
    return mSlowRequests && NeedsChunk() ? kSlowRequestDelay : 0ms;
}

bool NXTransitionJob::EndsInSilence(std::span<const float> inSamples) const
{
    const auto tailSize = std::min<std::size_t>(mAnalyzer.GetHopSamples() * mChannels, inSamples.size());
    // Also true for an empty span, so a block without data counts as silence.
    return std::ranges::all_of(inSamples.last(tailSize), [](float inSample) { return inSample == 0; });
}

void NXTransitionJob::Analyze(std::span<const float> inSamples)
{
    // Whatever a short chunk lacks is silence.
    std::vector<float> mono(mRenderSamples);
    const std::size_t delivered = std::min(inSamples.size() / mChannels, mono.size());
    for (std::size_t i = 0; i < delivered; ++i) {
        const auto channels = inSamples.subspan(i * mChannels, mChannels);
        // The channels are added, not averaged: 0.5 and 0.5 give 1.
        mono[i] = std::accumulate(channels.begin(), channels.end(), 0.0f);
    }

    const int tasks = GetTaskCount();
    const auto analyzeShare = [&](int inTask) {
        // The tasks take frames in turn: of 4, task 1 takes 1, 5, 9 and so on. No frame is
        // analysed twice.
        for (std::int64_t frame = inTask; frame < kFramesPerChunk; frame += tasks) {
            // Frames are numbered through the whole sound: frame 5 of chunk 2 is 2 * 1024 + 5 =
            // 2053.
            mAnalyzer.AnalyzeFrame(static_cast<std::uint32_t>(mChunkIndex * kFramesPerChunk + frame),
                                   &mono[frame * mAnalyzer.GetHopSamples()]);
        }
    };
    tovikcore::ExecuteCPUBoundTaskOnAllProcessors(analyzeShare, tasks);
}

std::optional<std::vector<TransitionRecord>> NXTransitionJob::FindTransitionPoints(Fallback inFallback) const
{
    std::vector<float> points;
    std::vector<float> scores;
    if (!mAnalyzer.FindTransitionPoints(mPreset, points, scores))
        return std::nullopt;
    if (inFallback == Fallback::kEvenSpacing && points.size() < kFewestUsefulPoints) {
        points = SpaceEvenly(mSeconds);
        // Keeps one score for each point after the points were replaced.
        scores.assign(points.size(), 0.0f);
    }
    return BuildTransitionRecords(points, scores);
}

} // namespace NuvexaIF
