/*
 * Reads memory, descriptors and processor time from Linux's /proc, for one process or summed over
 * this one and its children. Processes may end while they are being read, so a missing status file
 * or descriptor folder counts as nothing.
 */
#include "bench/support/Usage.h"

#include "tests/support/Commands.h"

#include <fstream>
#include <vector>

namespace nuvexatest {
namespace {

using std::filesystem::directory_iterator;

// Of a line such as "VmHWM: 1024 kB". Zero when the process has gone.
double ReadMegabytes(const Path& inFile, std::string_view inField)
{
    std::ifstream file(inFile);
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with(inField))
            return std::stod(line.substr(inField.size())) / 1024;
    }
    return 0;
}

std::string ReadName(const Path& inTask)
{
    std::string name;
    std::getline(std::ifstream(inTask / "comm"), name);
    // Cuts the trailing digits and hyphens, so that worker-1 and worker-12 share one sum. A name
    // of nothing else becomes empty, as npos + 1 is 0.
    return name.substr(0, name.find_last_not_of("-0123456789") + 1);
}

std::vector<Path> ListProcesses()
{
    std::vector<Path> processes{"/proc/self"};
    for (const pid_t child : ListChildren())
        processes.push_back(Path("/proc") / std::to_string(child));
    return processes;
}

void Add(const Path& inProcess, Usage& ioUsage)
{
    // Shared memory counts by its proportional share: 8 MB mapped by two processes adds 4 MB to
    // each, and so 8 to their sum.
    ioUsage.megabytes += ReadMegabytes(inProcess / "status", "RssAnon:") +
                         ReadMegabytes(inProcess / "status", "RssFile:") +
                         ReadMegabytes(inProcess / "smaps_rollup", "Pss_Shmem:");
    std::error_code gone;
    // With the error code, a folder that cannot be opened yields the end iterator, and so a count
    // of zero, instead of throwing.
    ioUsage.descriptors += std::distance(directory_iterator(inProcess / "fd", gone), {});
}

} // namespace

Usage GetUsage()
{
    Usage usage;
    for (const Path& process : ListProcesses())
        Add(process, usage);
    return usage;
}

Usage GetUsage(pid_t inProcess)
{
    Usage usage;
    Add(Path("/proc") / std::to_string(inProcess), usage);
    return usage;
}

double GetPeakMegabytes()
{
    return ReadMegabytes("/proc/self/status", "VmHWM:");
}

std::map<std::string, double> GetThreadSeconds()
{
    std::map<std::string, double> seconds;
    for (const Path& process : ListProcesses()) {
        for (const Path& thread : directory_iterator(process / "task")) {
            double nanoseconds = 0;
            // The first number in schedstat is the time spent running, in nanoseconds. If the file
            // cannot be opened, the zero stays.
            std::ifstream(thread / "schedstat") >> nanoseconds;
            seconds[ReadName(process) + "/" + ReadName(thread)] += nanoseconds / 1e9;
        }
    }
    return seconds;
}

} // namespace nuvexatest
