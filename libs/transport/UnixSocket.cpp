#include "libs/transport/UnixSocket.h"

#include "libs/core/Text.h"

#include <dirent.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

namespace toviktransport {

using tovikcore::Concat;
using tovikcore::FileDescriptor;

namespace {

constexpr size_t kMaxPathLength = sizeof(sockaddr_un::sun_path) - 1;

struct DescriptorControl {
    alignas(cmsghdr) char bytes[CMSG_SPACE(sizeof(int))] = {};
};

void Check(bool inSucceeded, const char* inOperation)
{
    if (!inSucceeded)
        throw std::system_error(errno, std::generic_category(), inOperation);
}

sockaddr_un MakeAddress(const std::string& inPath)
{
    if (inPath.size() > kMaxPathLength)
        throw std::system_error(std::make_error_code(std::errc::filename_too_long), "socket address");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    inPath.copy(address.sun_path, inPath.size());
    return address;
}

FileDescriptor MakeSocket()
{
    FileDescriptor result(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    Check(bool(result), "socket");
    return result;
}

ssize_t ResultOfFailure()
{
    return errno == EAGAIN || errno == EINTR ? 0 : -1;
}

// A process that is killed cannot remove its socket folders, so the next engine to start removes those that no process
// holds any more. Holding is a lock on a file in the folder: the kernel releases it however the process ends, even by
// SIGKILL, and unlike a process number it cannot come to mean another process. The lock is taken before the file gets
// its name, so a folder whose lock is there is held until its owner ends. Only folders of our own naming and of our own
// user are looked at, never through a symbolic link, and only our two names are removed from them: a folder that
// holds anything else, or no lock, as one that is still being made, stays.
constexpr std::string_view kFolderPrefix = "nuvexa-";
constexpr size_t kRandomLength = 6; // What mkdtemp puts for XXXXXX: letters and digits.
constexpr std::string_view kLockName = "lock";
constexpr std::string_view kSocketName = "socket";

std::vector<const char*> GetParentFolders()
{
    std::vector<const char*> result;
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        if (const char* parent = std::getenv(variable); parent && parent[0] == '/')
            result.push_back(parent);
    }
    result.push_back("/tmp");
    return result;
}

bool IsOurFolderName(std::string_view inName)
{
    return inName.size() == kFolderPrefix.size() + kRandomLength && inName.starts_with(kFolderPrefix) &&
           std::ranges::all_of(inName.substr(kFolderPrefix.size()),
                               [](char inCharacter) { return std::isalnum(static_cast<unsigned char>(inCharacter)); });
}

void RemoveIfAbandoned(int inParent, const char* inName)
{
    const FileDescriptor folder(::openat(inParent, inName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!folder || ::fstat(folder.Get(), &status) != 0 || status.st_uid != ::geteuid())
        return;
    const std::string lockName(kLockName);
    const FileDescriptor lock(::openat(folder.Get(), lockName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!lock || ::fstat(lock.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        ::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0)
        return;
    ::unlinkat(folder.Get(), std::string(kSocketName).c_str(), 0);
    ::unlinkat(folder.Get(), lockName.c_str(), 0);
    ::unlinkat(inParent, inName, AT_REMOVEDIR);
}

void RemoveAbandonedFolders(const char* inParent)
{
    const FileDescriptor parent(::open(inParent, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    FileDescriptor copy = parent ? FileDescriptor::Duplicate(parent.Get()) : FileDescriptor();
    const auto close = [](DIR* inListing) { ::closedir(inListing); };
    const std::unique_ptr<DIR, decltype(close)> listing(copy ? ::fdopendir(copy.Get()) : nullptr, close);
    if (!listing)
        return;
    copy.Release();
    while (const dirent* entry = ::readdir(listing.get())) {
        if ((entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) && IsOurFolderName(entry->d_name))
            RemoveIfAbandoned(parent.Get(), entry->d_name);
    }
}

// Locked before it is named, so that no other process finds it unlocked.
FileDescriptor MakeLock(const std::string& inFolder)
{
    std::string unnamed = Concat(inFolder, "/.", kLockName, "-XXXXXX");
    FileDescriptor lock(::mkostemp(unnamed.data(), O_CLOEXEC));
    Check(bool(lock), "mkostemp");
    if (::flock(lock.Get(), LOCK_EX) != 0 || ::rename(unnamed.c_str(), Concat(inFolder, '/', kLockName).c_str()) != 0) {
        const int error = errno;
        ::unlink(unnamed.c_str());
        throw std::system_error(error, std::generic_category(), "lock");
    }
    return lock;
}

} // namespace

PrivateFolder MakePrivateFolder()
{
    for (const char* parent : GetParentFolders()) {
        std::string folder = Concat(parent, '/', kFolderPrefix, "XXXXXX");
        if (folder.size() + 1 + kSocketName.size() > kMaxPathLength || !::mkdtemp(folder.data()))
            continue;
        try {
            FileDescriptor lock = MakeLock(folder);
            return {folder, Concat(folder, '/', kSocketName), std::move(lock)};
        } catch (...) {
            ::rmdir(folder.c_str());
            throw;
        }
    }
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
}

void RemovePrivateFolder(const PrivateFolder& inFolder)
{
    ::unlink(inFolder.socket.c_str());
    ::unlink(Concat(inFolder.path, '/', kLockName).c_str());
    ::rmdir(inFolder.path.c_str());
}

void RemoveAbandonedFolders()
{
    for (const char* parent : GetParentFolders())
        RemoveAbandonedFolders(parent);
}

FileDescriptor ListenAt(const std::string& inPath)
{
    const sockaddr_un address = MakeAddress(inPath);
    FileDescriptor result = MakeSocket();
    Check(::bind(result.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0, "bind");
    Check(::listen(result.Get(), SOMAXCONN) == 0, "listen");
    return result;
}

FileDescriptor ConnectTo(const std::string& inPath)
{
    const sockaddr_un address = MakeAddress(inPath);
    FileDescriptor result = MakeSocket();
    Check(::connect(result.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0, "connect");
    // Whoever could put a socket of their own at this path is no peer of ours either.
    if (!IsPeerOurUser(result.Get()))
        throw std::system_error(std::make_error_code(std::errc::permission_denied), "connect to another user");
    return result;
}

std::pair<FileDescriptor, FileDescriptor> MakeSocketPair()
{
    int sockets[2];
    Check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) == 0, "socketpair");
    return {FileDescriptor(sockets[0]), FileDescriptor(sockets[1])};
}

bool IsPeerOurUser(int inSocket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(inSocket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

ssize_t SendSome(int inSocket, std::span<const char> inBytes, const FileDescriptor& inDescriptor)
{
    iovec data{const_cast<char*>(inBytes.data()), inBytes.size()};
    DescriptorControl control;
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    if (inDescriptor) {
        message.msg_control = control.bytes;
        message.msg_controllen = sizeof control.bytes;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        const int descriptor = inDescriptor.Get();
        std::memcpy(CMSG_DATA(header), &descriptor, sizeof descriptor);
    }
    const ssize_t sent = ::sendmsg(inSocket, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    return sent < 0 ? ResultOfFailure() : sent;
}

ssize_t ReceiveSome(int inSocket, std::span<char> outBytes, FileDescriptor& ioDescriptor)
{
    iovec data{outBytes.data(), outBytes.size()};
    DescriptorControl control;
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control.bytes;
    // Room for exactly one descriptor: the kernel closes any further ones that a peer attaches.
    message.msg_controllen = CMSG_LEN(sizeof(int));
    const ssize_t received = ::recvmsg(inSocket, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (received < 0)
        return ResultOfFailure();
    if (const cmsghdr* header = CMSG_FIRSTHDR(&message); header && header->cmsg_type == SCM_RIGHTS) {
        int descriptor;
        std::memcpy(&descriptor, CMSG_DATA(header), sizeof descriptor);
        ioDescriptor = FileDescriptor(descriptor);
    }
    return received == 0 ? -1 : received;
}

} // namespace toviktransport
