/*
 * Checks that socket folders of a killed host don't pile up in its temporary folder. A long export
 * is started as a direct child and killed in the middle; a later host must then clear what it
 * left, while one that runs beside it must not touch its folders. The test sees all this by
 * listing two folders, the hosts' temporary one and the export's output. The order matters: the
 * sockets are compared before the kill, after it, and after the next host.
 */
#include "tests/host/RunHost.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <set>
#include <thread>

namespace nuvexatest {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kPatience(60);

// What is in the folder: the hosts' socket folders in their temporary folder, an export's part file in its output.
std::set<Path> List(const Path& inFolder)
{
    // A set, since a directory is listed in no particular order and the lists are compared as a
    // whole.
    std::set<Path> result;
    for (const fs::directory_entry& entry : fs::directory_iterator(inFolder))
        result.insert(entry.path());
    return result;
}

bool AwaitCount(const Path& inFolder, size_t inCount)
{
    for (const auto deadline = std::chrono::steady_clock::now() + kPatience;
         std::chrono::steady_clock::now() < deadline; std::this_thread::yield()) {
        // The count must match exactly when it is looked at; a number that is passed between two
        // looks is missed.
        if (List(inFolder).size() == inCount)
            return true;
    }
    return false;
}

// Hosts whose temporary folder is the one given, and that print nowhere.
class Hosts {
public:
    // Starts the host without a shell between, so the process returned is the host itself and a
    // signal reaches it directly. The caller has to Wait for it.
    pid_t Start(std::vector<std::string> inArguments)
    {
        std::vector<std::string> environment{"TMPDIR=" + mTemporary.GetPath().string()};
        // Drops an inherited TMPDIR, which would stand beside the new one, and XDG_RUNTIME_DIR, so
        // that the folder given is the one the host is pointed to.
        for (char** variable = environ; *variable; ++variable) {
            const std::string_view text(*variable);
            if (!text.starts_with("TMPDIR=") && !text.starts_with("XDG_RUNTIME_DIR="))
                environment.emplace_back(text);
        }
        const std::string program = BuildFolder() / "bin/nuvexa";
        // By convention a program's first argument is its own name.
        inArguments.insert(inArguments.begin(), program);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t process = -1;
        const int error = posix_spawn(&process, program.c_str(), &files, nullptr, Pointers(inArguments).data(),
                                      Pointers(environment).data());
        posix_spawn_file_actions_destroy(&files);
        // posix_spawn returns its error and doesn't set errno.
        EXPECT_EQ(error, 0);
        return process;
    }

    static int Wait(pid_t inProcess)
    {
        int status = 0;
        // A signal to the test can interrupt the wait, which then has to start again.
        while (::waitpid(inProcess, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    }

    const Path& GetTemporaryFolder() const { return mTemporary.GetPath(); }

private:
    // The pointers lead into the strings given, which must outlive the call and stay unchanged.
    // The null at the end marks where the list stops.
    static std::vector<char*> Pointers(std::vector<std::string>& ioTexts)
    {
        std::vector<char*> result;
        for (std::string& text : ioTexts)
            result.push_back(text.data());
        result.push_back(nullptr);
        return result;
    }

    TemporaryFolder mTemporary;
};

TEST(Host, LeavesNoSocketFolderWhenKilled)
{
    // 60 s of film keep the export busy until it is killed.
    const Path film = MakeMedia("host-long.mp4", "-f lavfi -i testsrc2=s=640x360:r=25:d=60 -f lavfi -i sine=d=60 "
                                                 "-c:v libx264 -preset ultrafast");
    const TemporaryFolder output;
    Hosts hosts;
    const pid_t exporting = hosts.Start({"export", film, "-o", output / "film.mp4"});
    // Its engine's two sockets, and the encoder's part file once it writes.
    ASSERT_TRUE(AwaitCount(output.GetPath(), 1));
    const std::set<Path> folders = List(hosts.GetTemporaryFolder());
    ASSERT_EQ(folders.size(), 2);

    // Another engine leaves the folders of one that runs.
    EXPECT_EQ(Hosts::Wait(hosts.Start({"info", film})), 0);
    EXPECT_EQ(List(hosts.GetTemporaryFolder()), folders);
    for (const Path& folder : folders)
        EXPECT_TRUE(fs::exists(folder / "socket")) << folder;

    ::kill(exporting, SIGKILL);
    // SIGKILL can't be caught, so the host had no chance to clean up; its folders are still there
    // on the next line.
    EXPECT_EQ(WTERMSIG(Hosts::Wait(exporting)), SIGKILL);
    EXPECT_EQ(List(hosts.GetTemporaryFolder()), folders);
    // The encoder notices that its host has gone, and removes its part file.
    EXPECT_TRUE(AwaitCount(output.GetPath(), 0));

    // With their owner dead, the next host to start removes the folders along with its own.
    EXPECT_EQ(Hosts::Wait(hosts.Start({"info", film})), 0);
    EXPECT_EQ(List(hosts.GetTemporaryFolder()), std::set<Path>());
}

} // namespace
} // namespace nuvexatest
