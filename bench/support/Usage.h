#pragma once

#include <map>
#include <string>

namespace nuvexatest {

// Summed over this process and its living children, such as the encoder. Memory that they share counts for each.
struct Usage {
    double megabytes = 0; // Resident.
    double peakMegabytes = 0;
    double descriptors = 0;
};

Usage GetUsage();

// Processor time of the living threads of the same processes, summed by "process/thread" without the threads' numbers.
std::map<std::string, double> GetThreadSeconds();

} // namespace nuvexatest
