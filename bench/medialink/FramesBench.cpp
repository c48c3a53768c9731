// Frames of a 1080p H.264 file (or of the file given) through kNXRenderVideo, one request at a time, beside ffmpeg on
// the same file. Both sides pay for opening it. The aims are 1.3 for consecutive frames and 1 for a random frame.
#include "libs/core/Text.h"
#include "tests/support/Commands.h"
#include "tests/support/OpenedClip.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

namespace {

using namespace nuvexatest;

constexpr int kFrameCount = 300;
constexpr int kRuns = 5;
constexpr int kRandomFrames = 20;

class Frames {
public:
    explicit Frames(const Path& inFile) : mClip(inFile, NXOpenClipNoAudioConform), mInfo(mClip.GetInfo()) {}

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
        const Notice notice = answer.Take();
        if (notice.status != kNXSuccess)
            throw std::runtime_error("The clip gave no frame");
        NXFreeVideoFrame(notice.object);
    }

private:
    const OpenedClip mClip;
    const NXSourceInfo mInfo;
};

double Milliseconds(const auto& inWork)
{
    const auto start = std::chrono::steady_clock::now();
    inWork();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> inValues)
{
    std::ranges::sort(inValues);
    return inValues[inValues.size() / 2];
}

// The two take turns, so that a busy machine slows both.
void Compare(const char* inName, int inRuns, const auto& inOurs, const auto& inTheirs)
{
    std::vector<double> ours, theirs, ratios;
    for (int run = 0; run < inRuns; ++run) {
        ours.push_back(Milliseconds([&] { inOurs(run); }));
        theirs.push_back(Milliseconds([&] { inTheirs(run); }));
        ratios.push_back(ours.back() / theirs.back());
    }
    std::printf("%s: %.0f ms, ffmpeg %.0f ms, ratio %.2f\n", inName, Median(ours), Median(theirs), Median(ratios));
}

} // namespace

int main(int inCount, char** inArguments)
{
    const Path file =
        inCount > 1 ? inArguments[1]
                    : MakeMedia("frames-bench.mp4", "-f lavfi -i testsrc2=s=1920x1080:r=30:d=10,noise=alls=6:allf=t "
                                                    "-c:v libx264 -preset veryfast -b:v 12M -g 60");
    const ScopedEngine engine;

    Compare(
        "300 consecutive frames", kRuns,
        [&](int) {
            const Frames frames(file);
            for (int frame = 0; frame < kFrameCount; ++frame)
                frames.Render(frame);
        },
        [&](int) { RunFFmpeg("-i " + Quote(file) + " -an -frames:v 300 -pix_fmt bgra -f null -"); });

    const Frames frames(file);
    std::vector<int> picks(kRandomFrames);
    std::ranges::generate(picks,
                          [random = std::mt19937(1)]() mutable { return static_cast<int>(random() % kFrameCount); });
    Compare(
        "a random frame", kRandomFrames, [&](int inRun) { Frames(file).Render(picks[inRun]); },
        [&](int inRun) {
            const Time64 time = frames.GetTime(picks[inRun]);
            RunFFmpeg(tovikcore::Concat("-ss ", double(time.numerator) / double(time.denominator), " -i ", Quote(file),
                                        " -frames:v 1 -f null -"));
        });

    const double backwards = Milliseconds([&] {
        for (int frame = kFrameCount - 1; frame >= 0; --frame)
            frames.Render(frame);
    });
    std::printf("stepping backwards: %.1f ms a frame\n", backwards / kFrameCount);
}
