#pragma once

#include "tests/support/Folders.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace nuvexatest {

struct CommandResult {
    int exitCode = -1;
    std::string output; // Standard output, byte for byte.
};

// The text as one word of a shell command.
std::string Quote(const std::string& inText);

CommandResult RunCommand(const std::string& inShellCommand);

// The bytes that this process has read so far, by the count that Linux keeps of them (rchar). Throws where it keeps
// none.
int64_t CountBytesRead();

// The children of this process. Those that have ended and not been collected count too.
std::vector<pid_t> ListChildren();

// Runs ffmpeg or ffprobe quietly and answers its standard output. Throws when it fails.
std::string RunFFmpeg(const std::string& inArguments);
std::string RunFFprobe(const std::string& inArguments);

// The file that ffmpeg writes from these arguments. It is made once per build folder and shared between tests, so
// copy it before changing it.
Path MakeMedia(const std::string& inFileName, const std::string& inFFmpegArguments);

} // namespace nuvexatest
