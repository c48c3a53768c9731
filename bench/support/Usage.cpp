#include "bench/support/Usage.h"

#include "tests/support/Folders.h"

#include <unistd.h>

#include <fstream>
#include <vector>

namespace nuvexatest {
namespace {

using std::filesystem::directory_iterator;

// Zero when the process has gone.
double ReadStatus(const Path& inProcess, std::string_view inField)
{
    std::ifstream status(inProcess / "status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(inField))
            return std::stod(line.substr(inField.size()));
    }
    return 0;
}

std::string ReadName(const Path& inTask)
{
    std::string name;
    std::getline(std::ifstream(inTask / "comm"), name);
    return name.substr(0, name.find_last_not_of("-0123456789") + 1);
}

std::vector<Path> ListProcesses()
{
    std::vector<Path> processes{"/proc/self"};
    for (const Path& entry : directory_iterator("/proc")) {
        if (ReadStatus(entry, "PPid:") == getpid())
            processes.push_back(entry);
    }
    return processes;
}

} // namespace

Usage GetUsage()
{
    constexpr double kKilobytesPerMegabyte = 1024;
    Usage usage;
    for (const Path& process : ListProcesses()) {
        usage.megabytes += ReadStatus(process, "VmRSS:") / kKilobytesPerMegabyte;
        usage.peakMegabytes += ReadStatus(process, "VmHWM:") / kKilobytesPerMegabyte;
        usage.descriptors += std::distance(directory_iterator(process / "fd"), {});
    }
    return usage;
}

std::map<std::string, double> GetThreadSeconds()
{
    std::map<std::string, double> seconds;
    for (const Path& process : ListProcesses()) {
        for (const Path& thread : directory_iterator(process / "task")) {
            double nanoseconds = 0;
            std::ifstream(thread / "schedstat") >> nanoseconds;
            seconds[ReadName(process) + "/" + ReadName(thread)] += nanoseconds / 1e9;
        }
    }
    return seconds;
}

} // namespace nuvexatest
