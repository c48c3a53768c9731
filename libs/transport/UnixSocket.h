#pragma once

#include "libs/core/FileDescriptor.h"

#include <sys/types.h>

#include <span>
#include <string>
#include <utility>

// The system calls behind the transport. Every descriptor made here is close-on-exec; set-up failures throw
// std::system_error.
namespace toviktransport {

// A folder that only our user can enter, in the user's runtime folder or else the temporary one, for one socket. It is
// in use while `lock` is open.
struct PrivateFolder {
    std::string path;
    std::string socket;
    tovikcore::FileDescriptor lock;
};
PrivateFolder MakePrivateFolder();
// The socket, the lock and the folder, as their owner leaves them.
void RemovePrivateFolder(const PrivateFolder& inFolder);
// Those that no process holds any more, as a process that was killed leaves them.
void RemoveAbandonedFolders();

tovikcore::FileDescriptor ListenAt(const std::string& inPath);
// Refuses a listener that runs under another user id, as a listener refuses such a peer.
tovikcore::FileDescriptor ConnectTo(const std::string& inPath);

// Two connected sockets, for a parent and its child process.
std::pair<tovikcore::FileDescriptor, tovikcore::FileDescriptor> MakeSocketPair();

bool IsPeerOurUser(int inSocket);

// These two never block and raise no SIGPIPE. They answer the bytes moved: 0 when the socket is not ready, and -1 when
// the connection has ended.
ssize_t SendSome(int inSocket, std::span<const char> inBytes, const tovikcore::FileDescriptor& inDescriptor);
ssize_t ReceiveSome(int inSocket, std::span<char> outBytes, tovikcore::FileDescriptor& ioDescriptor);

} // namespace toviktransport
