#pragma once

#include <filesystem>
#include <iterator>

namespace nuvexatest {

// How many descriptors this process holds.
inline size_t CountOpenDescriptors()
{
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

} // namespace nuvexatest
