/*
 * Carries one job from opening its source to committing its file. The source's description is
 * checked and the span fixed before the output is opened; then a track for pictures, one for
 * sound, or both, share that source and output. The loop steps whichever track is furthest behind,
 * which keeps the two close together in the file. Failures and cancellation leave by exception,
 * before the commit.
 */
#include "apps/encoder/Export.h"

#include "apps/encoder/AudioTrack.h"
#include "apps/encoder/JobFailure.h"
#include "apps/encoder/VideoTrack.h"
#include "libs/core/ScopeExit.h"

namespace zorb {

using namespace tovikmediatypes;

namespace {

// Half a percent between reports keeps them to about 200 a job.
constexpr double kProgressStep = 0.005;

struct Span {
    Ticks start;
    Ticks duration;
};

bool IsRate(Ticks inUnitDuration)
{
    constexpr Ticks kShortest = kTicksPerSecond / 1'000'000;
    return inUnitDuration >= kShortest && inUnitDuration != vantrel::kNoRate;
}

void CheckExportable(const vantrel::SourceInfo& inInfo)
{
    const bool isVideoUsable = !inInfo.hasVideo || (IsRate(inInfo.videoFrameDuration) && !inInfo.frameSize.IsEmpty());
    const bool isAudioUsable =
        !inInfo.hasAudio || (IsRate(inInfo.audioSampleDuration) && !inInfo.audioChannelLayout.empty());
    if (!isVideoUsable || !isAudioUsable || !(inInfo.hasVideo || inInfo.hasAudio))
        throw JobFailure(JobState::kSourceFailed, "The source has no picture and no sound, or describes them wrongly.");
}

// With pictures, the nearest whole number of frames, so that the sound ends when they do.
Span ChooseSpan(const vantrel::EncodeJob& inJob, const vantrel::SourceInfo& inInfo)
{
    Ticks start = 0;
    Ticks end = RatioTimeToTicks(inInfo.duration);
    // An empty or reversed range means the whole source. Any other is clipped to it: 5 to 20
    // seconds of a 12-second source gives 5 to 12.
    if (inJob.rangeStart < inJob.rangeEnd) {
        start = std::max(start, RatioTimeToTicks(inJob.rangeStart));
        end = std::min(end, RatioTimeToTicks(inJob.rangeEnd));
    }
    // The upper bound also leaves room for rounding up to a whole frame below without overflow.
    if (end <= start || end > std::numeric_limits<Ticks>::max() / 2)
        throw JobFailure(JobState::kSourceFailed, "The source is empty, or has no end.");
    if (!inInfo.hasVideo)
        return {start, end - start};
    const Ticks frame = inInfo.videoFrameDuration;
    // The division rounds to nearest: 10.4 frames become 10, 10.5 become 11, and 0.3 is raised to
    // 1. The span can thus end up to half a frame after the range, or more if it is shorter than
    // one frame.
    return {start, std::max<int64_t>(1, av_rescale(end - start, 1, frame)) * frame};
}

} // namespace

void Export(const vantrel::EncodeJob& inJob, std::stop_token inStop,
            const std::function<void(double)>& inReportProgress)
{
    const Format& format = GetFormat(inJob);
    const Preset preset = GetPreset(inJob);

    LinkSource source(inJob.origin);
    // The callback runs on the thread that requests the stop, or right here if that has already
    // happened. Declared after the source, it is gone before the source is destroyed.
    const std::stop_callback interrupt(inStop, [&] { source.Close(); });
    const vantrel::SourceInfo info = inJob.sourceInfo ? *inJob.sourceInfo : source.GetSourceInfo();
    CheckExportable(info);
    const Span span = ChooseSpan(inJob, info);

    OutputFile output(inJob, format);
    const TrackSetup setup{source, output, info, format, preset, span.start, span.duration};
    std::vector<std::unique_ptr<Track>> tracks;
    // Declared after the tracks, this runs before they are destroyed, so the source is closed
    // while their outstanding requests still exist.
    const tovikcore::ScopeExit endWaits([&] { source.Close(); });
    if (info.hasVideo)
        tracks.push_back(std::make_unique<VideoTrack>(setup));
    if (info.hasAudio)
        tracks.push_back(std::make_unique<AudioTrack>(setup));
    output.Begin();

    for (double reported = 0;;) {
        // CheckExportable has made sure that there is at least one track. On a tie the first wins,
        // so pictures go before sound.
        Track& hindmost = **std::ranges::min_element(tracks, {}, &Track::GetProgress);
        if (hindmost.GetProgress() == 1)
            break;
        if (hindmost.GetProgress() >= reported + kProgressStep)
            inReportProgress(reported = hindmost.GetProgress());
        hindmost.Step();
    }

    output.Finish();
    // A stop may arrive after the last read, when no wait is left to fail. This is the last point
    // at which it still discards the file.
    if (inStop.stop_requested())
        throw JobFailure(JobState::kCancelled, "The job was cancelled.");
    output.Commit();
    inReportProgress(1);
}

} // namespace zorb
