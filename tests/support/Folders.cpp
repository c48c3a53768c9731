/*
 * Gives tests their folders and whole-file reads and writes, with failures thrown as
 * runtime_error, save in the destructor.
 */
#include "tests/support/Folders.h"

#include "libs/core/File.h"

#include <cstdlib>
#include <fstream>

namespace nuvexatest {

namespace fs = std::filesystem;

Path SourceFolder()
{
    return NUVEXA_SOURCE_FOLDER;
}

Path BuildFolder()
{
    // The running program's own path, two levels up: /build/bin/tests gives /build.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

void WriteFile(const Path& inPath, std::string_view inContents)
{
    std::ofstream stream(inPath, std::ios::binary);
    // The flush brings out errors that buffering would otherwise hold back until the stream
    // closes, where they would go unseen.
    if (!(stream << inContents).flush())
        throw std::runtime_error("Cannot write " + inPath.string());
}

std::string ReadFile(const Path& inPath)
{
    std::optional<std::string> contents = tovikcore::File(inPath.string()).ReadContents();
    if (!contents)
        throw std::runtime_error("Cannot read " + inPath.string());
    return std::move(*contents);
}

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = fs::temp_directory_path() / "nuvexa-test-XXXXXX";
    // mkdtemp puts the chosen name over the X's in place, hence the writable string.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("Cannot make a temporary folder");
    mPath = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // The overload with an error code does not report a failed removal by throwing, which in a
    // destructor would end the program.
    std::error_code ignored;
    fs::remove_all(mPath, ignored);
}

Path TemporaryFolder::Write(const Path& inName, std::string_view inContents) const
{
    const Path path = mPath / inName;
    WriteFile(path, inContents);
    return path;
}

} // namespace nuvexatest
