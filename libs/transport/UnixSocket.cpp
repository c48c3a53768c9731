#include "libs/transport/UnixSocket.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace toviktransport {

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

} // namespace

std::string MakePrivateFolder(size_t inLongestFileName)
{
    const char* const parents[] = {std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), "/tmp"};
    for (const char* parent : parents) {
        if (!parent || parent[0] != '/')
            continue;
        std::string folder = std::string(parent) + "/nuvexa-XXXXXX";
        if (folder.size() + inLongestFileName <= kMaxPathLength && ::mkdtemp(folder.data()))
            return folder;
    }
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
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
