#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace nuvexatest {

// Summed over this process and its living children, such as the encoder.
struct Usage {
    double megabytes = 0; // Resident, with the frames that they share counted once.
    double descriptors = 0;
};

Usage GetUsage();
// Of that process alone, counted in the same way. Nothing once it has ended.
Usage GetUsage(pid_t inProcess);

// The most that this process alone has had resident.
double GetPeakMegabytes();

// Processor time of the living threads of the same processes, summed by "process/thread" without the threads' numbers.
std::map<std::string, double> GetThreadSeconds();

} // namespace nuvexatest
