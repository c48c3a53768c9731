// Frames of a 1080p H.264 file (or of the file given) through kNXRenderVideo, one request at a time, beside ffmpeg on
// the same file. Both sides pay for opening it.
#include "bench/support/Film.h"
#include "bench/support/Report.h"
#include "libs/core/Text.h"
#include "tests/support/Commands.h"
#include "tests/support/OpenedClip.h"

#include <random>

namespace {

using namespace nuvexatest;

constexpr int kFrameCount = 300;
constexpr int kRuns = 5;
constexpr int kRandomFrames = 20;

class Frames {
public:
    explicit Frames(const Path& inFile) : mClip(inFile, NXOpenClipNoAudioConform), mInfo(mClip.GetInfo()) {}

    // Stays a fraction, so nothing is rounded: at a frame duration of 1001/30000 s, frame 30 is at
    // 30030/30000 s.
    Time64 GetTime(int inFrame) const
    {
        return {inFrame * mInfo.videoFrameDuration.numerator, mInfo.videoFrameDuration.denominator};
    }

    void Render(int inFrame) const
    {
        NXRenderVideoRequest request{.time = GetTime(inFrame),
                                     .options = {.width = mInfo.bounds.right, .height = mInfo.bounds.bottom}};
        NXMakeUniqueID(&request.request);
        Listener answer;
        NXRenderVideo(mClip, &request, Listener::Callback, &answer);
        // The answer is taken before the function returns, because the callback writes to a
        // Listener on this stack. It also keeps the requests to one at a time.
        const Notice notice = answer.Take();
        if (notice.status != kNXSuccess)
            throw std::runtime_error("The clip gave no frame");
        // The caller owns the delivered frame; without this, hundreds of 1080p pictures would pile
        // up during a run.
        NXFreeVideoFrame(notice.object);
    }

private:
    // Declared before mInfo, which is initialised from it.
    const OpenedClip mClip;
    const NXSourceInfo mInfo;
};

} // namespace

int main(int inCount, char** inArguments)
{
    const Film film;
    // A file given here needs at least 300 frames, since the loops ask for frames 0 to 299.
    const Path file = inCount > 1 ? inArguments[1] : film.GetFirstClip();
    const ScopedEngine engine;

    const Comparison consecutive = Compare(
        kRuns,
        [&](int) {
            // Opened inside the run, so that its cost counts as it does in ffmpeg's.
            const Frames frames(file);
            for (int frame = 0; frame < kFrameCount; ++frame)
                frames.Render(frame);
        },
        [&](int) { RunFFmpeg("-i " + Quote(file) + " -an -frames:v 300 -pix_fmt bgra -f null -"); });

    const Frames frames(file);
    std::vector<int> picks(kRandomFrames);
    // The fixed seed picks the same frames at every start.
    std::ranges::generate(picks,
                          [random = std::mt19937(1)]() mutable { return static_cast<int>(random() % kFrameCount); });
    // The run's number selects the pick, so both sides fetch the same frame in each of the 20
    // runs.
    const Comparison single = Compare(
        kRandomFrames, [&](int inRun) { Frames(file).Render(picks[inRun]); },
        [&](int inRun) {
            // ffmpeg seeks in seconds: at 30 frames a second, frame 150 becomes 5.
            const Time64 time = frames.GetTime(picks[inRun]);
            RunFFmpeg(tovikcore::Concat("-ss ", double(time.numerator) / double(time.denominator), " -i ", Quote(file),
                                        " -frames:v 1 -f null -"));
        });

    // Uses the clip opened above, so the time per frame contains no opening.
    const double backwards = Milliseconds([&] {
        for (int frame = kFrameCount - 1; frame >= 0; --frame)
            frames.Render(frame);
    });

    Report report;
    report.AtMost("Fetch 300 consecutive 1080p H.264 frames, against ffmpeg", Ratio(consecutive), 1.3);
    report.AtMost("Open that clip and fetch a random frame, against ffmpeg", Ratio(single), 1);
    report.Note("Step backwards through it, per frame", {backwards / kFrameCount, " ms"});
    return report.GetExitCode();
}
