#pragma once

#include "libs/core/Guid.h"
#include "libs/medialink/BinaryReference.h"

#include <nuvexaif/Frames.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace NuvexaIF {

// What stands behind a host's frame handle: one block that holds a frame header and its pixels. It has no lock.
class VideoFrame {
public:
    enum class Access { kReadOnly, kWritable };

    // Hands a frame to the host, which holds it until it frees the handle or gives it to an export. Null for null.
    static const BindingHeader* GiveToHost(std::unique_ptr<VideoFrame> inFrame);
    // The frame that the host holds under a handle, or null: a handle that was given up, or that is not a frame's,
    // is never followed.
    static VideoFrame* FindHeldByHost(const BindingHeader* inHandle);
    // Takes back a frame that the host holds; null when it holds none under the handle.
    static std::unique_ptr<VideoFrame> TakeFromHost(const BindingHeader* inHandle);

    // Use the three makers below; a block that is not writable cannot be mapped for writing.
    VideoFrame(std::shared_ptr<processcoordination::BinaryReference> inBlock, Access inAccess);
    VideoFrame(const VideoFrame&) = delete;
    VideoFrame& operator=(const VideoFrame&) = delete;

    // The frame's own address.
    const BindingHeader* GetHandle() const { return &mHandle; }

    // The first pixel, which stays where it is until Unmap. Null, with the description left alone, when the block
    // cannot be mapped or holds less than its header describes.
    const uint8_t* MapForRead(NXFrameDescription& outDescription);
    // Also null for a frame that was received.
    uint8_t* MapForWrite(NXFrameDescription& outDescription);
    void Unmap() { mMapping.reset(); }

    // Unmaps the frame and, when its block is a shared one, hands it to the peer that waits for the request.
    void Complete(const tovikcore::Guid& inRequest);

private:
    uint8_t* Map(NXFrameDescription& outDescription);

    const BindingHeader mHandle;
    const std::shared_ptr<processcoordination::BinaryReference> mBlock;
    const Access mAccess;
    std::optional<processcoordination::ScopedBinaryData> mMapping;
};

// A frame to be filled, in a block that a peer can map; its pixels are not cleared. Null for an unknown format, a side
// that is negative or too large, or when no block can be had.
std::unique_ptr<VideoFrame> MakeVideoFrame(const NXFrameDescription& inDescription);

// The same in the engine's own memory, and cleared. Also null for 0 x 0.
std::unique_ptr<VideoFrame> MakeLocalVideoFrame(const NXFrameDescription& inDescription);

// Wraps a frame that the link library has rendered.
std::unique_ptr<VideoFrame> NewVideoFrame(std::shared_ptr<processcoordination::BinaryReference> inBlock);

} // namespace NuvexaIF
