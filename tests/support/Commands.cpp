/*
 * Runs shell commands for tests, reads facts about this process from /proc, and keeps media made
 * by ffmpeg for reuse. RunCommand reports failure in its result; RunOrThrow turns it into an
 * exception for the ffmpeg and ffprobe calls, and so for MakeMedia.
 */
#include "tests/support/Commands.h"

#include "libs/core/FileDescriptor.h"
#include "libs/core/Guid.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

namespace nuvexatest {
namespace {

std::string RunOrThrow(const std::string& inShellCommand)
{
    CommandResult result = RunCommand(inShellCommand);
    if (result.exitCode != 0)
        throw std::runtime_error("Failed: " + inShellCommand);
    return std::move(result.output);
}

} // namespace

std::string Quote(const std::string& inText)
{
    std::string word = "'";
    // A quote closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (const char letter : inText)
        word += letter == '\'' ? std::string("'\\''") : std::string(1, letter);
    return word + "'";
}

CommandResult RunCommand(const std::string& inShellCommand)
{
    CommandResult result;
    FILE* pipe = popen(inShellCommand.c_str(), "re");
    if (!pipe)
        return result;
    char buffer[1 << 16];
    while (const size_t count = fread(buffer, 1, sizeof buffer, pipe))
        result.output.append(buffer, count);
    const int status = pclose(pipe);
    // If a signal ended the shell, the exit code stays -1, which RunOrThrow takes as failure.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

int64_t CountBytesRead()
{
    std::ifstream io("/proc/self/io");
    for (std::string name; io >> name;) {
        int64_t count = 0;
        io >> count;
        if (name == "rchar:")
            return count;
    }
    throw std::runtime_error("This process keeps no count of the bytes that it reads");
}

std::vector<pid_t> ListChildren()
{
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string status;
        // A process may end during the walk; its line is then empty and is passed over.
        std::getline(std::ifstream(entry.path() / "stat"), status);
        int parent = 0;
        // The program's name stands in parentheses and may hold spaces or parentheses itself, so
        // the fields are counted from the last one: the state, then the parent.
        if (const size_t name = status.rfind(')');
            name != std::string::npos && std::isdigit(entry.path().filename().c_str()[0]) &&
            std::sscanf(status.c_str() + name, ") %*c %d", &parent) == 1 && parent == ::getpid())
            children.push_back(std::stoi(status));
    }
    return children;
}

std::string RunFFmpeg(const std::string& inArguments)
{
    return RunOrThrow("ffmpeg -nostdin -v error -y " + inArguments);
}

std::string RunFFprobe(const std::string& inArguments)
{
    return RunOrThrow("ffprobe -v error " + inArguments);
}

Path MakeMedia(const std::string& inFileName, const std::string& inFFmpegArguments)
{
    // The folder is named after the arguments, so changed arguments make a new file.
    const Path folder =
        BuildFolder() / "test-media" / tovikcore::Guid::CreateFromContent(inFFmpegArguments).AsUTF8String();
    std::filesystem::create_directories(folder);

    // Tests run side by side: one makes the file while the others wait.
    const tovikcore::FileDescriptor lock(open(folder.c_str(), O_RDONLY | O_CLOEXEC));
    flock(lock.Get(), LOCK_EX);
    Path file = folder / inFileName;
    if (!exists(file)) {
        // Only a finished file gets the final name, so a failed run leaves nothing that passes for
        // one. The prefix keeps the extension, from which ffmpeg picks the format.
        const Path partial = folder / ("partial-" + inFileName);
        RunFFmpeg(inFFmpegArguments + " " + Quote(partial));
        rename(partial, file);
    }
    return file;
}

} // namespace nuvexatest
