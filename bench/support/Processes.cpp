/*
 * Runs child processes for the benchmarks: this program again on fewer processors, or a shell
 * command whose memory and processor time are watched. The processor set of the process is both
 * what is counted and what a pinned child is given. That is how a rerun knows that it is pinned
 * and starts no further one. Both kinds of child are reaped in Await.
 */
#include "bench/support/Processes.h"

#include "bench/support/Report.h"
#include "bench/support/Usage.h"

#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace nuvexatest {
namespace {

cpu_set_t GetProcessors()
{
    // Process zero means the calling thread.
    cpu_set_t processors;
    if (sched_getaffinity(0, sizeof processors, &processors) != 0)
        throw std::runtime_error("The processors that this process may use are unknown");
    return processors;
}

// A signal that interrupts the wait does not end it. A child that was killed by a signal has no
// exit code and counts as a failure.
int Await(pid_t inProcess, rusage* outUsage = nullptr)
{
    int status = 0;
    while (wait4(inProcess, &status, 0, outUsage) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("A child process was lost");
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILURE;
}

double GetSeconds(const timeval& inTime)
{
    return static_cast<double>(inTime.tv_sec) + static_cast<double>(inTime.tv_usec) / 1e6;
}

} // namespace

int CountProcessors()
{
    const cpu_set_t processors = GetProcessors();
    return CPU_COUNT(&processors);
}

int RunSelfPinned(int inCount)
{
    const cpu_set_t available = GetProcessors();
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    // Takes the lowest numbers that are allowed: of 2, 3, 6 and 7, a count of 2 chooses 2 and 3.
    // If fewer are allowed than asked for, all of them are taken.
    for (int processor = 0, count = 0; processor < CPU_SETSIZE && count < inCount; ++processor) {
        if (CPU_ISSET(processor, &available)) {
            CPU_SET(processor, &chosen);
            ++count;
        }
    }
    // Run under its own name, which the names of its threads begin with.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe");
    // The child would write again what is still buffered here.
    std::cout.flush();
    std::fflush(nullptr);
    // The set is the child's before it runs anything, so that all its threads inherit it.
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("Cannot start a child process");
    if (child == 0) {
        char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
        if (sched_setaffinity(0, sizeof chosen, &chosen) == 0)
            execv(arguments[0], arguments);
        // Reached only when the pinning or the execv failed. _exit skips the exit handlers and
        // buffers copied from the parent, and 127 reaches it as a failure.
        _exit(127);
    }
    return Await(child);
}

Ended RunWatched(const std::string& inShellCommand)
{
    // With exec the program takes over the shell's process, so the number that is sampled and
    // waited for is the program's own.
    const std::string command = "exec " + inShellCommand;
    char shell[] = "/bin/sh", option[] = "-c";
    char* const arguments[] = {shell, option, const_cast<char*>(command.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output is kept for the report's table, so the child's goes to standard error.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t child = 0;
    // posix_spawn returns its error instead of setting errno.
    const int error = posix_spawn(&child, shell, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("Cannot start: " + inShellCommand);

    // The sampler writes the peak from its own thread. It is joined at the end of the block,
    // before the child is reaped and the peak is read.
    Ended ended{};
    {
        std::mutex mutex;
        std::condition_variable_any stopped;
        // Declared last, so it is stopped and joined while the mutex and the condition still
        // exist. The stop request also wakes it from its 20 ms wait.
        const std::jthread sampler([&](std::stop_token inStop) {
            std::unique_lock lock(mutex);
            // Samples before it first waits, so even a very short command is measured once.
            do
                ended.peakMegabytes = std::max(ended.peakMegabytes, GetUsage(child).megabytes);
            while (!stopped.wait_for(lock, inStop, std::chrono::milliseconds(20),
                                     [&] { return inStop.stop_requested(); }));
        });
        // It stays a zombie, so that its number cannot be taken by another process while it is sampled.
        siginfo_t end;
        while (waitid(P_PID, child, &end, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
    }
    rusage usage{};
    if (Await(child, &usage) != 0)
        throw std::runtime_error("Failed: " + inShellCommand);
    ended.processorSeconds = GetSeconds(usage.ru_utime) + GetSeconds(usage.ru_stime);
    return ended;
}

int MeasureHereAndPinned(int inCount, const std::function<void(Report&)>& inMeasure)
{
    Report report;
    inMeasure(report);
    // With a count of 4 on 16 processors this is false and the program runs again. The rerun
    // counts 4, finds 4 <= 4 and stops there.
    const bool isPinned = CountProcessors() <= inCount;
    // Success is 0, so the larger code is a failure if either run failed.
    return isPinned ? report.GetExitCode() : std::max(report.GetExitCode(), RunSelfPinned(inCount));
}

} // namespace nuvexatest
