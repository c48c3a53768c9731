// Plays a 1080p30 clip and the film in a 1280x720 window, and holds the picture in the window against the sound that
// reaches the device. Needs a display.
// Usage: playback_bench [opengl|d2d|d3d11]
#include "bench/support/Film.h"
#include "bench/support/Report.h"
#include "bench/support/Usage.h"
#include "tests/support/OpenedClip.h"
#include "tests/support/player/TestPlayer.h"

#include <cmath>
#include <map>
#include <random>
#include <set>

using namespace nuvexatest;

namespace {

constexpr double kSoundBytesPerSecond = 48'000 * 2 * sizeof(float);
constexpr double kSoundBlockSeconds = 1024 / 48'000.0;
constexpr int kSeekCount = 21;

// One row of the bar code is enough, and costs the server next to nothing.
int ReadShownFrame(const TestPlayer& inPlayer)
{
    return ReadPictureNumber(inPlayer.window.ReadRows(64, 1));
}

struct Observation {
    std::chrono::steady_clock::time_point time;
    uintmax_t soundBytes;
    int frame;
};

// In frames: how far the sound lay outside the time of the picture that was on screen.
double GetWorstOffset(const std::vector<Observation>& inObservations, const Path& inSound, uintmax_t inSilentBytes)
{
    const size_t soundStart = ReadFile(inSound).find_first_not_of('\0', inSilentBytes);
    double worst = 0;
    const Observation* blockStart = &inObservations.front();
    for (const Observation& observation : inObservations) {
        // The block that was written last is taken to be heard from the moment that it appeared.
        const auto& [time, soundBytes, frame] = observation;
        if (soundBytes != blockStart->soundBytes)
            blockStart = &observation;
        const double blockEnd = (double(soundBytes) - double(soundStart)) / kSoundBytesPerSecond;
        const double elapsed = std::chrono::duration<double>(time - blockStart->time).count();
        const double seconds = blockEnd - std::max(kSoundBlockSeconds - elapsed, 0.0);
        const double offset = seconds * Film::kFramesPerSecond - (frame + 0.5);
        if (seconds > 0 && seconds * Film::kFramesPerSecond < Film::kFrameCount)
            worst = std::max(worst, std::abs(offset) - 0.5);
    }
    return worst;
}

// The surface skips a frame without a word when a newer one is waiting, so the player's own count is not enough.
int CountUnseenFrames(const std::vector<Observation>& inObservations)
{
    std::set<int> seen{Film::kFrameCount - 1};
    for (const Observation& observation : inObservations)
        seen.insert(observation.frame);
    return Film::kFrameCount - static_cast<int>(seen.size());
}

double MeasureMedianSeek(TestPlayer& ioPlayer)
{
    std::mt19937 random;
    std::vector<double> times;
    for (int seek = 0; seek < kSeekCount; ++seek) {
        const int frame = static_cast<int>(random() % Film::kFrameCount);
        times.push_back(Milliseconds([&] {
            ioPlayer.Seek({frame, Film::kFramesPerSecond});
            ioPlayer.ShowsFrame(frame);
        }));
    }
    return Median(times);
}

void Measure(Report& ioReport, const std::string& inJob, const Path& inFile, Device inDevice, const Path& inSound)
{
    const ScopedEngine engine;
    const OpenedClip opened(inFile);
    TestPlayer player(inDevice, 1280, 720);

    const double firstPicture = Milliseconds([&] {
        player.Bind(opened);
        player.ShowsFrame(0);
    });

    const uintmax_t silentBytes = std::filesystem::file_size(inSound);
    NXPlay(player, false);
    player.notices.Await(kNXPlayStart);
    std::vector<Observation> observations;
    while (NXPlaying(player)) {
        observations.push_back(
            {std::chrono::steady_clock::now(), std::filesystem::file_size(inSound), ReadShownFrame(player)});
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    NXPerformanceData performance{};
    NXGetPerformanceData(player, &performance);

    const double seek = MeasureMedianSeek(player);

    const int dropped = std::max<int>(performance.droppedFrames, CountUnseenFrames(observations));
    ioReport.AtMost(inJob + ": frames dropped or never seen", {static_cast<double>(dropped)}, 0);
    ioReport.AtMost(inJob + ": picture away from sound, in frames",
                    {GetWorstOffset(observations, inSound, silentBytes)}, 1);
    ioReport.AtMost(inJob + ": peak memory", {GetPeakMegabytes(), " MB"}, 500);
    ioReport.Note(inJob + ": from bind to picture", {firstPicture, " ms"});
    ioReport.Note(inJob + ": from seek to picture", {seek, " ms"});
}

} // namespace

int main(int inCount, char** inWords)
{
    const std::map<std::string, Device> devices = {
        {"opengl", Device::kOpenGL}, {"d2d", Device::kDirect2D}, {"d3d11", Device::kDirect3D11}};
    const Device device = devices.at(inCount > 1 ? inWords[1] : "opengl");

    const Film film;
    const Path sound = film / "sound.raw";
    setenv("SDL_AUDIODRIVER", "disk", true);
    setenv("SDL_DISKAUDIOFILE", sound.c_str(), true);

    Report report;
    Measure(report, "Play a 1080p30 clip", film.GetFirstClip(), device, sound);
    Measure(report, "Play the 20 s document", film.GetDocument(), device, sound);
    return report.GetExitCode();
}
