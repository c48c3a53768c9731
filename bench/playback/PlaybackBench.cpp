// Plays a 1080p30 clip and a document in a 1280 x 720 window; needs a display. Fails when a frame is dropped, when the
// picture in the window is more than a frame from the sound that reaches the device, or above 500 MB resident.
// Usage: playback_bench [opengl|d2d|d3d11]
#include "libs/core/Text.h"
#include "tests/support/Commands.h"
#include "tests/support/OpenedClip.h"
#include "tests/support/player/TestPlayer.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>

using namespace nuvexatest;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFrameCount = 600;
constexpr double kFramesPerSecond = 30;
constexpr double kSoundBytesPerSecond = 48'000 * 2 * sizeof(float);
constexpr double kSoundBlockSeconds = 1024 / 48'000.0;
constexpr int kSeekCount = 21;
constexpr long kMostMegabytes = 500;

// The sound begins with the first sample.
Path MakeClip(const std::string& inName)
{
    return MakeMedia(inName, "-f lavfi -i " + Quote(NumberedPictures(kFrameCount, "30", 1920, 1080)) +
                                 " -f lavfi -i anoisesrc=d=20:a=0.2 -ac 2 -c:v libx264 -preset veryfast -crf 20 -g 60");
}

// Two clips, a fade of a second between them, and a still on top.
std::string MakeBenchDocument(const Path& inFirst, const Path& inSecond)
{
    const Path still = MakeMedia("playback-bench.png", "-f lavfi -i rgbtestsrc=s=480x270 -frames:v 1");
    constexpr char kFull[] = R"("bounds": {"width": 1920, "height": 1080}, "position": {"x": 960, "y": 540})";
    return tovikcore::Concat(R"({"bounds": {"width": 1920, "height": 1080}, "layertree_map": {
        "00000000-0000-4000-8000-000000000001": {)",
                             kFull, R"(, "contents": {"type": "video", "asset": )", inFirst, R"(}},
        "00000000-0000-4000-8000-000000000002": {)",
                             kFull, R"(, "contents": {"type": "video", "timeOffset": 10,
            "asset": )",
                             inSecond, R"(}},
        "00000000-0000-4000-8000-000000000003": {"bounds": {"width": 480, "height": 270},
            "position": {"x": 1600, "y": 850}, "contents": {"type": "photo", "asset": )",
                             still, R"(}}},
        "section": {"segments": [
            {"beginTime": 0, "duration": 11, "layerTree": "00000000-0000-4000-8000-000000000001"},
            {"beginTime": 10, "duration": 9, "layerTree": "00000000-0000-4000-8000-000000000002",
             "transition": {"type": "fade", "subtype": "in", "duration": 1}},
            {"beginTime": 0, "duration": 20, "layerTree": "00000000-0000-4000-8000-000000000003"}]}})");
}

double MillisecondsSince(Clock::time_point inStart)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - inStart).count();
}

// One row of the bar code is enough, and costs the server next to nothing.
int ReadShownFrame(const TestPlayer& inPlayer)
{
    return ReadPictureNumber(inPlayer.window.ReadRows(64, 1));
}

struct Observation {
    uintmax_t soundBytes;
    int frame;
};

// In frames: how far the sound lay outside the time of the picture that was on screen.
double GetWorstOffset(const std::vector<Observation>& inObservations, const Path& inSound, uintmax_t inSilentBytes)
{
    const size_t soundStart = ReadFile(inSound).find_first_not_of('\0', inSilentBytes);
    double worst = 0;
    for (const auto& [soundBytes, frame] : inObservations) {
        // The block that was written last is the one being heard.
        const double seconds =
            (double(soundBytes) - double(soundStart)) / kSoundBytesPerSecond - kSoundBlockSeconds / 2;
        const double offset = seconds * kFramesPerSecond - (frame + 0.5);
        if (seconds > 0 && seconds * kFramesPerSecond < kFrameCount)
            worst = std::max(worst, std::abs(offset) - 0.5);
    }
    return worst;
}

// The surface skips a frame without a word when a newer one is waiting, so the player's own count is not enough.
int CountUnseenFrames(const std::vector<Observation>& inObservations)
{
    std::set<int> seen{kFrameCount - 1};
    for (const Observation& observation : inObservations)
        seen.insert(observation.frame);
    return kFrameCount - static_cast<int>(seen.size());
}

double MeasureMedianSeek(TestPlayer& ioPlayer)
{
    std::mt19937 random;
    std::vector<double> times;
    for (int seek = 0; seek < kSeekCount; ++seek) {
        const int frame = static_cast<int>(random() % kFrameCount);
        const Clock::time_point start = Clock::now();
        ioPlayer.Seek({frame, 30});
        ioPlayer.ShowsFrame(frame);
        times.push_back(MillisecondsSince(start));
    }
    std::ranges::sort(times);
    return times[kSeekCount / 2];
}

bool Measure(const char* inName, const Path& inFile, Device inDevice, const Path& inSound)
{
    const ScopedEngine engine;
    const OpenedClip opened(inFile);
    TestPlayer player(inDevice, 1280, 720);

    const Clock::time_point bindTime = Clock::now();
    player.Bind(opened);
    player.ShowsFrame(0);
    const double firstPicture = MillisecondsSince(bindTime);

    const uintmax_t silentBytes = std::filesystem::file_size(inSound);
    NXPlay(player, false);
    player.notices.Await(kNXPlayStart);
    std::vector<Observation> observations;
    while (NXPlaying(player)) {
        observations.push_back({std::filesystem::file_size(inSound), ReadShownFrame(player)});
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    NXPerformanceData performance{};
    NXGetPerformanceData(player, &performance);

    const double seek = MeasureMedianSeek(player);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long megabytes = usage.ru_maxrss / 1024;
    const int unseen = CountUnseenFrames(observations);
    const double offset = GetWorstOffset(observations, inSound, silentBytes);

    std::printf("%-9s %8d %8d %17.2f %14ld %20.0f %18.0f\n", inName, performance.droppedFrames, unseen, offset,
                megabytes, firstPicture, seek);
    return performance.droppedFrames == 0 && unseen == 0 && offset <= 1 && megabytes <= kMostMegabytes;
}

} // namespace

int main(int inCount, char** inWords)
{
    const std::map<std::string, Device> devices = {
        {"opengl", Device::kOpenGL}, {"d2d", Device::kDirect2D}, {"d3d11", Device::kDirect3D11}};
    const Device device = devices.at(inCount > 1 ? inWords[1] : "opengl");

    const TemporaryFolder folder;
    const Path clip = MakeClip("playback-a.mp4"), document = folder / "film.json", sound = folder / "sound.raw";
    WriteFile(document, MakeBenchDocument(clip, MakeClip("playback-b.mp4")));
    setenv("SDL_AUDIODRIVER", "disk", true);
    setenv("SDL_DISKAUDIOFILE", sound.c_str(), true);

    std::printf(
        "           dropped   unseen   offset (frames)   peak (MB)   bind to picture (ms)   median seek (ms)\n");
    const bool clipPassed = Measure("clip", clip, device, sound);
    return Measure("document", document, device, sound) && clipPassed ? EXIT_SUCCESS : EXIT_FAILURE;
}
