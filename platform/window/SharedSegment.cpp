/*
 * Sets up memory that this process and the X server both map, so that pixels need not travel
 * through the socket. Create first checks that the connection can carry a file descriptor, then
 * makes an anonymous memory file, maps it and has the server attach it. Null tells the caller to
 * use another way.
 */
#include "platform/window/SharedSegment.h"

#include "libs/core/FileDescriptor.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// Memory is handed over as a file descriptor, which only a local socket can carry.
bool CanShareMemory(xcb_connection_t* inConnection)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(xcb_get_file_descriptor(inConnection), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.ss_family != AF_UNIX)
        return false;

    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(inConnection, &xcb_shm_id);
    if (!extension || !extension->present)
        return false;
    const XOwned<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(inConnection, xcb_shm_query_version(inConnection), nullptr));
    // Passing descriptors came with version 1.2. Pairs compare the major number first, so 2.0
    // passes and 1.1 does not.
    return version && std::pair<int, int>(version->major_version, version->minor_version) >= std::pair(1, 2);
}

} // namespace

std::unique_ptr<SharedSegment> SharedSegment::Create(const XConnection& inConnection, size_t inSize)
{
    if (!CanShareMemory(inConnection.Get()))
        return nullptr;
    tovikcore::FileDescriptor file(memfd_create("nuvexa-window", MFD_CLOEXEC));
    // A new memory file is empty, and touching mapped pages beyond its end would raise SIGBUS, so
    // it gets its size first.
    if (!file || ftruncate(file.Get(), static_cast<off_t>(inSize)) != 0)
        return nullptr;
    void* bytes = mmap(nullptr, inSize, PROT_READ | PROT_WRITE, MAP_SHARED, file.Get(), 0);
    if (bytes == MAP_FAILED)
        return nullptr;

    // From here on the segment owns the mapping, so a refused attach unmaps it through the
    // destructor. The last argument of the attach request limits the server to reading.
    std::unique_ptr<SharedSegment> segment(new SharedSegment(inConnection, {static_cast<uint8_t*>(bytes), inSize}));
    // XCB closes the file once it has been sent.
    if (!inConnection.Succeeded(xcb_shm_attach_fd_checked(inConnection.Get(), segment->mId, file.Release(), true)))
        return nullptr;
    return segment;
}

SharedSegment::SharedSegment(const XConnection& inConnection, std::span<uint8_t> inBytes)
    : mConnection(inConnection), mId(xcb_generate_id(inConnection.Get())), mBytes(inBytes)
{}

SharedSegment::~SharedSegment()
{
    // The detach request is only queued until the flush sends it. The server has a mapping of its
    // own, so unmapping here need not wait for it.
    xcb_shm_detach(mConnection.Get(), mId);
    xcb_flush(mConnection.Get());
    munmap(mBytes.data(), mBytes.size());
}

} // namespace platform
