// Exports a 20 s document at 1080p30, beside ffmpeg's plain transcode of the same clips at the same settings, and says
// where the processor time goes. Fails when the export takes more than 1.4 times as long, or 900 MB.
#include "libs/core/Text.h"
#include "tests/support/Commands.h"
#include "tests/support/Exporting.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <map>

using namespace nuvexatest;
using tovikcore::Concat;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kLargestRatio = 1.4;
constexpr long kMostMegabytes = 900;
constexpr std::chrono::milliseconds kMemoryInterval(50);
constexpr int kRuns = 3;

// Two clips with a fade of a second between them, and a still on top throughout.
constexpr const char* kDocument = R"({"bounds": {"width": 1920, "height": 1080},
    "layertree_map": {
        "00000000-0000-4000-8000-000000000001": {
            "bounds": {"width": "$width", "height": "$height"}, "position": {"x": "$centerX", "y": "$centerY"},
            "contents": {"type": "video", "asset": "CLIP"}},
        "00000000-0000-4000-8000-000000000002": {
            "bounds": {"width": 480, "height": 270}, "position": {"x": 1600, "y": 200},
            "contents": {"type": "photo", "asset": "still.png"}}},
    "section": {"segments": [
        {"beginTime": 0, "duration": 11, "layerTree": "00000000-0000-4000-8000-000000000001",
         "parameters": {"CLIP": "a.mp4"}},
        {"beginTime": 10, "duration": 9, "layerTree": "00000000-0000-4000-8000-000000000001",
         "parameters": {"CLIP": "b.mp4"}, "transition": {"type": "fade", "subtype": "in", "duration": 1}},
        {"beginTime": 0, "duration": 20, "layerTree": "00000000-0000-4000-8000-000000000002"}]}})";

// Moving pictures with grain, at a camera's bit rate.
Path MakeClip(const char* inName, const char* inFilter)
{
    return MakeMedia(inName,
                     Concat("-f lavfi -i testsrc2=s=1920x1080:r=30:d=11 -f lavfi -i sine=r=48000:d=11 -ac 2 -vf ",
                            inFilter, ",noise=alls=8:allf=t -preset veryfast -b:v 16M -g 30 -colorspace bt709"));
}

double GetProcessorSeconds(int inWho)
{
    rusage usage{};
    ::getrusage(inWho, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Of the threads that exist now, summed by name without its number.
std::map<std::string, double> GetThreadSeconds()
{
    std::map<std::string, double> seconds;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        double nanoseconds = 0;
        std::getline(std::ifstream(thread.path() / "comm"), name);
        std::ifstream(thread.path() / "schedstat") >> nanoseconds;
        seconds[name.substr(0, name.find_last_not_of("-0123456789") + 1)] += nanoseconds / 1e9;
    }
    return seconds;
}

// 0 once the process has gone.
long GetKilobytes(pid_t inProcess, std::string_view inField)
{
    std::ifstream status(Concat("/proc/", inProcess, "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(inField))
            return std::stol(line.substr(inField.size()));
    }
    return 0;
}

// The most that this process and the encoder have resident together, with the frames that they share counted once.
long MeasureMegabytes(const std::function<void()>& inWork)
{
    long peak = 0;
    auto work = std::async(std::launch::async, inWork);
    while (work.wait_for(kMemoryInterval) != std::future_status::ready) {
        const std::vector<pid_t> children = ListChildren();
        long kilobytes = GetKilobytes(::getpid(), "VmRSS:");
        for (const pid_t child : children)
            kilobytes += GetKilobytes(child, "RssAnon:") + GetKilobytes(child, "RssFile:");
        peak = std::max(peak, kilobytes);
    }
    work.get();
    return peak / 1024;
}

struct Measurement {
    double seconds = 1e9;
    double own = 0;      // Processor seconds of this process,
    double children = 0; // and of the encoder or ffmpeg.
};

Measurement Measure(const std::function<void()>& inWork)
{
    const Measurement before{0, GetProcessorSeconds(RUSAGE_SELF), GetProcessorSeconds(RUSAGE_CHILDREN)};
    const auto start = Clock::now();
    inWork();
    return {std::chrono::duration<double>(Clock::now() - start).count(), GetProcessorSeconds(RUSAGE_SELF) - before.own,
            GetProcessorSeconds(RUSAGE_CHILDREN) - before.children};
}

} // namespace

int main()
{
    const TemporaryFolder folder;
    std::filesystem::copy(MakeClip("export-a.mp4", "null"), folder / "a.mp4");
    std::filesystem::copy(MakeClip("export-b.mp4", "hflip"), folder / "b.mp4");
    std::filesystem::copy(MakeMedia("export-still.png", "-f lavfi -i mandelbrot=s=480x270 -frames:v 1"),
                          folder / "still.png");
    WriteFile(folder / "film.json", kDocument);

    std::map<std::string, double> threads;
    const auto exportFilm = [&] {
        const auto before = GetThreadSeconds();
        const ExportingEngine engine;
        const ExportSource document(folder / "film.json");
        ExportSession session(engine, document.MakeParams(), folder / "film.mp4");
        if (session.Run() != kNXSuccess)
            throw std::runtime_error("The export failed");
        threads = GetThreadSeconds();
        for (const auto& [name, seconds] : before)
            threads[name] -= seconds;
    };
    const auto transcode = [&] {
        RunFFmpeg(Concat("-t 10 -i ", Quote(folder / "a.mp4"), " -t 10 -i ", Quote(folder / "b.mp4"),
                         " -filter_complex concat=n=2:v=1:a=1 -preset veryfast -crf 20 -b:a 192k -ar 44100"
                         " -movflags +faststart -y ",
                         Quote(folder / "plain.mp4")));
    };

    // In a run of its own, because looking takes time.
    const long megabytes = MeasureMegabytes(exportFilm);

    Measurement ours, plain;
    for (int run = 0; run < kRuns; ++run) {
        const auto isFaster = [](const Measurement& inA, const Measurement& inB) { return inA.seconds < inB.seconds; };
        ours = std::min(ours, Measure(exportFilm), isFaster);
        plain = std::min(plain, Measure(transcode), isFaster);
    }

    std::printf("export     %6.2f s, %s frames; processor: engine %.1f s, encoder %.1f s\n", ours.seconds,
                ProbeStream(folder / "film.mp4", "v", "nb_frames").c_str(), ours.own, ours.children);
    for (const auto& [name, seconds] : threads) {
        if (seconds >= 0.05)
            std::printf("    %-16s %5.2f s\n", name.c_str(), seconds);
    }
    std::printf("transcode  %6.2f s; processor: %.1f s\n", plain.seconds, plain.children);
    std::printf("ratio      %6.2f (at most %.1f)\n", ours.seconds / plain.seconds, kLargestRatio);
    std::printf("memory     %6ld MB (under %ld)\n", megabytes, kMostMegabytes);
    return ours.seconds <= kLargestRatio * plain.seconds && megabytes < kMostMegabytes ? EXIT_SUCCESS : EXIT_FAILURE;
}
