#include "tests/support/Commands.h"

#include <gtest/gtest.h>

#include <sstream>

namespace nuvexatest {
namespace {

namespace fs = std::filesystem;

// The lines of the sh blocks in the README's "Try it" section, in order.
std::vector<std::string> ReadTryIt()
{
    std::istringstream readme(ReadFile(SourceFolder() / "README.md"));
    std::vector<std::string> commands;
    bool inSection = false;
    bool inBlock = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.starts_with("## "))
            inSection = line == "## Try it";
        else if (inSection && line.starts_with("```"))
            inBlock = line == "```sh";
        else if (inBlock && !line.empty())
            commands.push_back(line);
    }
    return commands;
}

void MakeProgram(const Path& inPath, std::string_view inText)
{
    WriteFile(inPath, inText);
    fs::permissions(inPath, fs::perms::owner_all);
}

// A new user's checkout, as far as the commands reach: the real scripts and examples, and the host that this build
// made where scripts/run builds it. Building and installing packages are left out, as they are done.
TEST(Readme, TheCommandsOfTryItRunAsTypedInOrderAndLeaveTheCheckoutClean)
{
    const TemporaryFolder folder;
    const Path checkout = folder / "checkout";
    const Path tools = folder / "tools";
    fs::create_directories(checkout / "build/release/bin");
    fs::create_directory(tools);
    for (const char* name : {"README.md", ".gitignore", "scripts", "examples"})
        fs::copy(SourceFolder() / name, checkout / name, fs::copy_options::recursive);
    fs::create_symlink(BuildFolder() / "bin/nuvexa", checkout / "build/release/bin/nuvexa");
    MakeProgram(checkout / "scripts/setup", "#!/bin/sh\n");
    MakeProgram(tools / "cmake", "#!/bin/sh\n");

    const std::string inCheckout = "cd " + Quote(checkout) + " && ";
    const std::string status = inCheckout + "git status --short --untracked-files=all";
    const CommandResult before = RunCommand(inCheckout + "git init -q && " + status);
    ASSERT_EQ(before.exitCode, 0);

    const std::vector<std::string> commands = ReadTryIt();
    ASSERT_FALSE(commands.empty());
    for (std::string command : commands) {
        // It builds and runs every test, this one among them.
        if (command.find("scripts/test") != std::string::npos)
            continue;
        // Played through once, on the tests' display.
        if (const size_t loop = command.find(" --loop"); loop != std::string::npos)
            command.erase(loop, std::string_view(" --loop").size());
        const CommandResult result =
            RunCommand(inCheckout + "PATH=" + Quote(tools) + ":$PATH SDL_AUDIODRIVER=none timeout 120 bash -c " +
                       Quote(command) + " </dev/null 2>&1");
        EXPECT_EQ(result.exitCode, 0) << command << '\n' << result.output;
    }
    EXPECT_EQ(RunCommand(status).output, before.output);
}

} // namespace
} // namespace nuvexatest
