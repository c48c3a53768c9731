// Opening files that lost their index, or never had one, and fetching a frame late in them, through
// kNXOpenClipNoAudioConform and kNXGetClipFrameData, each against the same streams with their index: in the bytes that
// the process reads (Linux's rchar, once the engine's reading in the background has settled) and in time. A recording
// cut short is cut at four fifths, inside the picture whose packet starts there; the frame is the one whose packet
// starts at three quarters of the whole file. Every kind comes at one minute and at five, so that a cost that grows
// with the file shows.
#include "bench/support/Processes.h"
#include "bench/support/Report.h"
#include "libs/core/Text.h"
#include "tests/support/Commands.h"
#include "tests/support/OpenedClip.h"

#include "libs/core/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <iomanip>
#include <map>
#include <sstream>
#include <thread>

namespace {

using namespace nuvexatest;
using tovikcore::Concat;

constexpr int kRuns = 5;
constexpr int kPinnedProcessors = 8;
constexpr double kMegabyte = 1 << 20;
// Bytes that any open or seek may read besides what the limits scale: headers, the demuxer's buffers, a group of
// pictures.
constexpr double kSlackMegabytes = 16;
constexpr double kOpenShareOfFile = 0.1;
constexpr double kOpenTimeLimit = 10;
constexpr double kFrameBytesLimit = 2;
constexpr double kFrameTimeLimit = 3;
constexpr int kMinutes[] = {1, 5};

// The bytes that this process has read so far, as Linux counts them for it, without those of the count itself.
double ReadMegabytes()
{
    static double ownBytes = 0;
    std::array<char, 4096> text{};
    const tovikcore::FileDescriptor io(open("/proc/self/io", O_RDONLY | O_CLOEXEC));
    const ssize_t length = io.Get() >= 0 ? read(io.Get(), text.data(), text.size() - 1) : -1;
    if (length <= 0)
        throw std::runtime_error("The process's count of bytes read is not there");
    const char* rchar = std::strstr(text.data(), "rchar:");
    if (!rchar)
        throw std::runtime_error("The process's count of bytes read is not there");
    // The count includes the bytes that earlier looks read, though not this one's.
    const double megabytes = (std::strtod(rchar + 6, nullptr) - ownBytes) / kMegabyte;
    ownBytes += static_cast<double>(length);
    return megabytes;
}

// Once the count has not moved for a few looks in a row, the engine's threads have stopped reading.
double SettledReadMegabytes()
{
    constexpr int kStillLooks = 4;
    constexpr int kMostLooks = 400; // 20 s, after which a reader that never stops is measured as it stands
    double last = ReadMegabytes();
    for (int still = 0, looks = 0; still < kStillLooks && looks < kMostLooks; ++looks) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const double now = ReadMegabytes();
        still = now == last ? still + 1 : 0;
        last = now;
    }
    return last;
}

std::string ToMegabytes(double inMegabytes)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << inMegabytes << " MB";
    return text.str();
}

struct Packet {
    double time = 0; // s
    int64_t position = 0;
    int64_t size = 0;
};

// The picture's packets as ffprobe reads them from the file's own structure, in the file's order.
std::vector<Packet> ReadPicturePackets(const Path& inFile)
{
    std::istringstream lines(RunFFprobe(Concat("-v error -select_streams v:0 -show_entries packet=pts_time,pos,size ",
                                               "-of compact=p=0 ", Quote(inFile.string()))));
    std::vector<Packet> packets;
    for (std::string line; std::getline(lines, line);) {
        Packet packet;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '|');) {
            const size_t equals = field.find('=');
            const std::string key = field.substr(0, equals);
            const std::string value = field.substr(equals + 1);
            if (value == "N/A")
                continue;
            if (key == "pts_time")
                packet.time = std::stod(value);
            else if (key == "pos")
                packet.position = std::stoll(value);
            else if (key == "size")
                packet.size = std::stoll(value);
        }
        packets.push_back(packet);
    }
    return packets;
}

// The first packet that starts at or after a share of the file.
const Packet& PacketAt(const std::vector<Packet>& inPackets, const Path& inFile, double inShare)
{
    const auto size = static_cast<double>(std::filesystem::file_size(inFile));
    const auto found = std::ranges::find_if(
        inPackets, [&](const Packet& inPacket) { return static_cast<double>(inPacket.position) >= size * inShare; });
    if (found == inPackets.end())
        throw std::runtime_error("No picture starts that late in " + inFile.string());
    return *found;
}

// The file as a recording that stopped there leaves it: cut through the middle of the picture whose packet starts at
// four fifths of the file.
Path CutShort(const Path& inWhole, const std::vector<Packet>& inPackets)
{
    const Packet& cutThrough = PacketAt(inPackets, inWhole, 0.8);
    const Path cut = inWhole.parent_path() / ("cut-" + inWhole.filename().string());
    if (!std::filesystem::exists(cut)) {
        const Path partial = inWhole.parent_path() / ("partial-cut-" + inWhole.filename().string());
        std::filesystem::copy_file(inWhole, partial, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(partial, static_cast<uintmax_t>(cutThrough.position + cutThrough.size / 2));
        std::filesystem::rename(partial, cut);
    }
    return cut;
}

struct Cost {
    double megabytes = 0;
    double milliseconds = 0;
};

Cost MeasureOpen(const Path& inFile)
{
    const double before = SettledReadMegabytes();
    const double milliseconds = Milliseconds([&] {
        const OpenedClip clip(inFile, NXOpenClipNoAudioConform);
        if (clip.GetOutcome().status != kNXSuccess)
            throw std::runtime_error("The clip did not open: " + inFile.string());
    });
    return {SettledReadMegabytes() - before, milliseconds};
}

// Of the frame alone, in a clip just opened.
Cost MeasureFrame(const Path& inFile, double inTime)
{
    const OpenedClip clip(inFile, NXOpenClipNoAudioConform);
    const NXSourceInfo info = clip.GetInfo();
    const auto frame = static_cast<int64_t>(
        inTime * info.videoFrameDuration.denominator / static_cast<double>(info.videoFrameDuration.numerator) + 0.5);
    const Time64 time{frame * info.videoFrameDuration.numerator, info.videoFrameDuration.denominator};
    const double before = SettledReadMegabytes();
    const double milliseconds = Milliseconds([&] {
        const Notice notice = clip.GetFrameData(time);
        if (notice.status != kNXSuccess)
            throw std::runtime_error("The clip gave no frame: " + inFile.string());
    });
    return {SettledReadMegabytes() - before, milliseconds};
}

// Medians of the runs, taking turns so that a busy machine slows both.
Comparison CompareTimes(const std::function<Cost()>& inMeasured, const std::function<Cost()>& inReference)
{
    std::vector<double> measured, reference, ratios;
    for (int run = 0; run < kRuns; ++run) {
        measured.push_back(inMeasured().milliseconds);
        reference.push_back(inReference().milliseconds);
        ratios.push_back(measured.back() / reference.back());
    }
    return {Median(measured), Median(reference), Median(ratios)};
}

std::string Source(int inMinutes, const char* inSize)
{
    const int seconds = 60 * inMinutes;
    return Concat("-f lavfi -i testsrc2=d=", seconds, ":r=25:s=", inSize, " -f lavfi -i sine=r=48000:d=", seconds, " ");
}

// One kind of file that loses its index when it is cut, or that never had one.
struct Kind {
    const char* name;
    const char* size; // of the pictures
    std::string arguments;
    const char* extension;
    // Written to a pipe: the same streams with their index are the file remuxed, and the piped file is measured whole
    // as well as cut.
    bool isPiped = false;
};

const std::string kD10 = "-c:v mpeg2video -pix_fmt yuv422p -g 1 -flags +ildct+ilme -top 1 -b:v 50M -minrate 50M "
                         "-maxrate 50M -bufsize 2000000 -rc_init_occupancy 2000000 -dc 10 -intra_vlc 1 "
                         "-non_linear_quant 1 -qmax 12 -ps 1 -c:a pcm_s16le -ac 4 -f mxf_d10";

const Kind kKinds[] = {
    {"MXF D-10 at 50 Mb/s with AES3 sound", "720x608", kD10, "mxf"},
    {"1080 MPEG-2 long-GOP with PCM in MXF", "1920x1080",
     "-c:v mpeg2video -pix_fmt yuv422p -b:v 18M -g 12 -bf 2 -c:a pcm_s16le -f mxf", "mxf"},
    {"1080 H.264 with PCM in MXF", "1920x1080",
     "-c:v libx264 -preset veryfast -b:v 8M -g 25 -pix_fmt yuv420p -c:a pcm_s16le -f mxf", "mxf"},
    {"OP-Atom DV", "720x576", "-c:v dvvideo -pix_fmt yuv420p -an -f mxf_opatom", "mxf"},
    {"1080 H.264 with AAC in Matroska written to a pipe", "1920x1080",
     "-c:v libx264 -preset veryfast -b:v 8M -g 25 -pix_fmt yuv420p -c:a aac -f matroska - >", "mkv", true},
    // Room for the Cues kept before the clusters, where the writer puts them once it has finished, and a cut keeps
    // those of the clusters that it lost.
    {"1080 H.264 with AAC in Matroska, its Cues before the clusters", "1920x1080",
     "-c:v libx264 -preset veryfast -b:v 8M -g 25 -pix_fmt yuv420p -c:a aac -reserve_index_space 65536 -f matroska",
     "mkv"},
    {"MJPEG with PCM in AVI, as dashcams write it", "1280x720", "-c:v mjpeg -q:v 6 -c:a pcm_s16le -f avi", "avi"},
};

struct Files {
    Path unindexed;
    Path indexed;
    const char* change; // what was done to the file
};

std::vector<Files> MakeFiles(const Kind& inKind, int inMinutes)
{
    const std::string name = Concat("unindexed-", inMinutes, "min.", inKind.extension);
    const Path made = MakeMedia(name, Source(inMinutes, inKind.size) + inKind.arguments);
    const Path indexed =
        inKind.isPiped ? MakeMedia(name, Concat("-i ", Quote(made.string()), " -c copy -f matroska")) : made;
    std::vector<Files> files;
    if (inKind.isPiped)
        files.push_back({made, indexed, "whole"});
    files.push_back({CutShort(made, ReadPicturePackets(made)), indexed, "cut at 4/5"});
    return files;
}

void Measure(Report& ioReport)
{
    const int processors = CountProcessors();
    const std::string cores = Concat(processors, processors == 1 ? " core" : " cores");
    const ScopedEngine engine;
    for (const Kind& kind : kKinds) {
        std::map<std::string, double> oneMinuteFrames; // by what was done to the file
        for (const int minutes : kMinutes) {
            for (const Files& files : MakeFiles(kind, minutes)) {
                const std::string what = Concat(kind.name, ", ", minutes, " min, ", files.change);
                const double size = static_cast<double>(std::filesystem::file_size(files.unindexed)) / kMegabyte;
                const double time = PacketAt(ReadPicturePackets(files.indexed), files.indexed, 0.75).time;
                // Once each, so that both are in the page cache and the engine has started.
                MeasureOpen(files.unindexed);
                MeasureOpen(files.indexed);

                const Cost open = MeasureOpen(files.unindexed);
                const Cost indexedOpen = MeasureOpen(files.indexed);
                ioReport.AtMost(Concat("Open ", what, " (", static_cast<int>(size), " MB), read"),
                                {open.megabytes, " MB", "indexed: " + ToMegabytes(indexedOpen.megabytes)},
                                kOpenShareOfFile * size + kSlackMegabytes);
                ioReport.AtMost(Concat("Open ", what, ", against its streams with their index, on ", cores),
                                Ratio(CompareTimes([&] { return MeasureOpen(files.unindexed); },
                                                   [&] { return MeasureOpen(files.indexed); })),
                                kOpenTimeLimit);

                const Cost frame = MeasureFrame(files.unindexed, time);
                const Cost indexedFrame = MeasureFrame(files.indexed, time);
                ioReport.AtMost(Concat("Fetch the frame at ", time, " s of ", what, ", read"),
                                {frame.megabytes, " MB", "indexed: " + ToMegabytes(indexedFrame.megabytes)},
                                kFrameBytesLimit * indexedFrame.megabytes + kSlackMegabytes);
                ioReport.AtMost(Concat("Fetch that frame, against its streams with their index, on ", cores),
                                Ratio(CompareTimes([&] { return MeasureFrame(files.unindexed, time); },
                                                   [&] { return MeasureFrame(files.indexed, time); })),
                                kFrameTimeLimit);
                // A seek that reads from the file's start, or from what it learnt there, grows with the file.
                if (minutes == kMinutes[0])
                    oneMinuteFrames[files.change] = frame.megabytes;
                else
                    ioReport.AtMost(Concat("Fetch that frame of ", what, ", read beyond the one-minute file's"),
                                    {frame.megabytes - oneMinuteFrames.at(files.change), " MB"}, kSlackMegabytes);
            }
        }
    }
}

} // namespace

int main()
{
    return MeasureHereAndPinned(kPinnedProcessors, Measure);
}
