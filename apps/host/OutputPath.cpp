/*
 * Rejects an unusable output name early, testing in turn the name itself, its folder and the right
 * to write there.
 */
#include "OutputPath.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace nuvexahost {

void CheckOutputPath(const std::string& inPath)
{
    namespace fs = std::filesystem;
    // With an error code these calls return false instead of throwing, so a path that cannot be
    // examined counts as absent.
    std::error_code error;
    if (fs::is_directory(inPath, error))
        throw std::runtime_error(inPath + " is a folder; give -o the name of a file in it.");

    const fs::path parent = fs::path(inPath).parent_path();
    // A bare name such as out.png has an empty parent, which means the current folder.
    const fs::path folder = parent.empty() ? "." : parent;
    const std::string cannot = "Cannot write " + inPath + ": ";
    if (!fs::exists(folder, error))
        throw std::runtime_error(cannot + "there is no folder " + parent.string() + ".");
    if (!fs::is_directory(folder, error))
        throw std::runtime_error(cannot + parent.string() + " is not a folder.");
    // A file that is there already may be writable where its folder is not.
    if (!fs::exists(inPath, error) && ::access(folder.c_str(), W_OK) != 0)
        throw std::runtime_error(cannot + std::strerror(errno) + ".");
}

} // namespace nuvexahost
