// Opening a whole 20 s 1080p30 file with sound, through kNXOpenClipNoAudioConform, in containers that say less of
// their end than MP4 does, each against the same streams in MP4, or in QuickTime where MP4 cannot hold them, and one
// such file cut short. Where the container proves that its writer finished, opening costs about as much as in MP4;
// where it cannot, the end of the file is decoded at open.
#include "bench/support/Processes.h"
#include "bench/support/Report.h"
#include "libs/core/Text.h"
#include "tests/support/Commands.h"
#include "tests/support/OpenedClip.h"

namespace {

using namespace nuvexatest;
using tovikcore::Concat;

constexpr int kRuns = 15;
constexpr int kPinnedProcessors = 8;
constexpr double kProvenLimit = 1.5;
constexpr double kUnprovenLimit = 3;

// 20 s of 1080p30 of a moving test picture, as a screen or a camera that holds still gives it, with a group of
// pictures a second. Such pictures cost little to read, so that the open's own work shows beside MP4's.
std::string Source()
{
    return "-f lavfi -i testsrc2=d=20:r=30:s=1920x1080 -f lavfi -i sine=r=48000:d=20 -ac 2 -pix_fmt yuv420p -g 30 "
           "-keyint_min 30 ";
}

Path Remux(const Path& inSource, const std::string& inName, const std::string& inFormat)
{
    return MakeMedia(inName, Concat("-i ", Quote(inSource), " -c copy -f ", inFormat));
}

// The first part of a file, as a recording that stopped short leaves it: cut inside its last quarter.
Path CutShort(const Path& inWhole, const std::string& inName)
{
    const Path cut = inWhole.parent_path() / inName;
    std::filesystem::copy_file(inWhole, cut, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(cut, std::filesystem::file_size(inWhole) * 7 / 8);
    return cut;
}

void Open(const Path& inFile)
{
    const OpenedClip clip(inFile, NXOpenClipNoAudioConform);
    if (clip.GetOutcome().status != kNXSuccess)
        throw std::runtime_error("The clip did not open: " + inFile.string());
}

struct Case {
    const char* name;
    Path file;
    Path reference; // the same streams in MP4
    double limit;
    const char* kind = "a whole 20 s 1080p30 file";
    const char* referenceName = "MP4";
};

void Measure(Report& ioReport)
{
    const int processors = CountProcessors();
    const std::string cores = Concat(processors, processors == 1 ? " core" : " cores");
    const Path h264 = MakeMedia("opening-h264.mp4", Source() + "-c:v libx264 -preset veryfast -c:a aac");
    const Path vp9 = MakeMedia("opening-vp9.webm", Source() + "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 "
                                                              "-row-mt 1 -b:v 4M -c:a libopus");
    const Path vp9InMP4 = Remux(vp9, "opening-vp9.mp4", "mp4");
    // As broadcast cameras record: MPEG-2 and PCM sound, which MP4 cannot hold, so that their QuickTime file stands in
    // for it.
    const Path mxf = MakeMedia("opening-mpeg2.mxf", Source() + "-c:v mpeg2video -b:v 25M -bf 2 -c:a pcm_s16le");
    const Path mxfInMOV = Remux(mxf, "opening-mpeg2.mov", "mov");
    const Case cases[] = {
        {"H.264 in Matroska with its index", Remux(h264, "opening.mkv", "matroska"), h264, kProvenLimit},
        {"VP9 in WebM", vp9, vp9InMP4, kProvenLimit},
        {"H.264 in Matroska written to a pipe",
         MakeMedia("opening-piped.mkv", Concat("-i ", Quote(h264), " -c copy -f matroska - >")), h264, kUnprovenLimit},
        {"H.264 in MPEG-TS", Remux(h264, "opening.ts", "mpegts"), h264, kUnprovenLimit},
        {"MPEG-2 and PCM in MXF", mxf, mxfInMOV, kProvenLimit, "a whole 20 s 1080p30 file", "QuickTime"},
        {"MPEG-2 and PCM in MXF", CutShort(mxf, "opening-cut.mxf"), mxfInMOV, kUnprovenLimit,
         "the first 7/8 of a 20 s 1080p30 file", "the whole file in QuickTime"},
    };

    const ScopedEngine engine;
    // Once each, so that every file is in the page cache and the engine has started.
    for (const Case& item : cases) {
        Open(item.file);
        Open(item.reference);
    }
    ioReport.Note(Concat("Open a whole 20 s 1080p30 H.264 file in MP4, on ", cores),
                  {MedianMilliseconds(kRuns, [&] { Open(h264); }), " ms"});
    for (const Case& item : cases) {
        ioReport.AtMost(Concat("Open ", item.kind, ", ", item.name, ", against ", item.referenceName, ", on ", cores),
                        Ratio(Compare(
                            kRuns, [&](int) { Open(item.file); }, [&](int) { Open(item.reference); })),
                        item.limit);
    }
}

} // namespace

int main()
{
    return MeasureHereAndPinned(kPinnedProcessors, Measure);
}
