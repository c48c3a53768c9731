#include "libs/medialink/encoder/EncoderProcess.h"

#include "libs/core/ScopeExit.h"
#include "libs/medialink/LinkError.h"
#include "libs/medialink/manager/VantrelManager.h"
#include "libs/medialink/protocol/EncoderProtocol.h"
#include "libs/transport/UnixSocket.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// Found while the library loads, as the host may have loaded it by a relative path and change its folder afterwards.
const fs::path kLibraryFolder = [] {
    Dl_info library{};
    std::error_code error;
    return ::dladdr(&kLibraryFolder, &library) ? fs::canonical(library.dli_fname, error).parent_path() : fs::path();
}();

std::string FindProgram()
{
    for (const fs::path& folder : {fs::path(GetVantrelManagerFolderPath()), kLibraryFolder}) {
        const fs::path program = folder / kEncoderProgramName;
        if (!folder.empty() && ::access(program.c_str(), X_OK) == 0)
            return program;
    }
    throw LinkError("The encoder program is not installed.");
}

pid_t Spawn(std::string inProgram, std::vector<std::string> inArguments, int inControlSocket)
{
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attributes);
    const tovikcore::ScopeExit release([&] {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&files);
    });

    // Of the host's descriptors it keeps only standard error.
    posix_spawn_file_actions_adddup2(&files, inControlSocket, kEncoderControlDescriptor);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&files, kEncoderControlDescriptor + 1);

    // In a process group of its own, it does not see the Ctrl-C that is meant for the host.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> arguments{inProgram.data()};
    for (std::string& argument : inArguments)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    pid_t process = -1;
    if (const int error = posix_spawn(&process, inProgram.c_str(), &files, &attributes, arguments.data(), environ))
        throw std::system_error(error, std::generic_category(), "The encoder could not be started");
    return process;
}

} // namespace

EncoderProcess::EncoderProcess(const EncoderSettings& inSettings, ProgressHandler inOnProgress,
                               std::function<void()> inOnEnded)
    : mRegistrar(std::make_shared<tovikmarshal::MessageRegistrar>())
{
    mRegistrar->RegisterNotificationHandler<tovikcore::Guid, double>(kMessageProgress, std::move(inOnProgress));
    try {
        const std::string program = FindProgram();
        auto [ours, theirs] = toviktransport::MakeSocketPair();
        mClient.emplace(std::move(ours), mRegistrar, std::move(inOnEnded));
        mProcess = Spawn(program, MakeEncoderArguments(inSettings), theirs.Get());
    } catch (const std::runtime_error& error) {
        throw LinkError(error.what());
    }
}

EncoderProcess::~EncoderProcess()
{
    // A host that collects every child may have collected ours, whose number could be another's by now.
    if (::waitpid(mProcess, nullptr, WNOHANG) != 0)
        return;
    ::kill(mProcess, SIGKILL);
    while (::waitpid(mProcess, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace vantrel
