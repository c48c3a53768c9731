#pragma once

#include "platform/window/XConnection.h"

#include <xcb/shm.h>

#include <span>

namespace platform {

// Memory that both this process and the X server have mapped. Internal to this folder.
class SharedSegment {
public:
    // Null when the server is remote or lacks the extension. The connection must outlive the segment.
    static std::unique_ptr<SharedSegment> Create(const XConnection& inConnection, size_t inSize);
    ~SharedSegment();

    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;

    xcb_shm_seg_t GetId() const { return mId; }
    std::span<uint8_t> GetBytes() const { return mBytes; }

private:
    SharedSegment(const XConnection& inConnection, std::span<uint8_t> inBytes);

    const XConnection& mConnection;
    const xcb_shm_seg_t mId;
    const std::span<uint8_t> mBytes;
};

} // namespace platform
