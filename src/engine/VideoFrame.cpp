/*
 * Makes, maps and hands over the blocks behind the host's frame handles. A new frame gets its
 * header written first; MapForWrite then gives out its pixels, and Complete unmaps it and
 * publishes its block. Received frames are wrapped as read-only. One process-wide map owns the
 * frames that the host holds, with their handles as keys, until TakeFromHost moves them out.
 */
#include "engine/VideoFrame.h"

#include "engine/Conversions.h"
#include "engine/Handles.h"
#include "libs/core/Immortal.h"
#include "libs/core/SharedMap.h"
#include "libs/medialink/BinaryData.h"

#include <cstring>

namespace NuvexaIF {

using processcoordination::BinaryReference;
using processcoordination::WritableBinaryReference;
using tovikmediatypes::VideoFrameHeader;

namespace {

std::optional<VideoFrameHeader> MakeHeader(const NXFrameDescription& inDescription)
{
    return tovikmediatypes::MakeVideoFrameHeader(ConvertFromNXFrameDescription(inDescription));
}

std::unique_ptr<VideoFrame> MakeWritableFrame(std::shared_ptr<BinaryReference> inBlock,
                                              const VideoFrameHeader& inHeader)
{
    if (!inBlock)
        return nullptr;
    // This mapping lasts only while the header is written. The frame maps the block anew when it
    // is asked for pixels.
    const processcoordination::ScopedBinaryData data(*inBlock);
    if (!data.Get())
        return nullptr;
    tovikmediatypes::WriteVideoFrameHeader(data.Get(), inHeader);
    return std::make_unique<VideoFrame>(inBlock, VideoFrame::Access::kWritable);
}

// The frames whose handles the host holds.
using HeldFrames = tovikcore::SharedMap<const BindingHeader*, std::unique_ptr<VideoFrame>>;

HeldFrames& GetHeldFrames()
{
    static tovikcore::Immortal<HeldFrames> sFrames;
    return *sFrames;
}

} // namespace

const BindingHeader* VideoFrame::GiveToHost(std::unique_ptr<VideoFrame> inFrame)
{
    if (!inFrame)
        return nullptr;
    // Read before the move, which empties inFrame. The handle lies inside the frame on the heap,
    // so it stays valid when ownership moves.
    const BindingHeader* handle = inFrame->GetHandle();
    GetHeldFrames().Put(handle, std::move(inFrame));
    return handle;
}

VideoFrame* VideoFrame::FindHeldByHost(const BindingHeader* inHandle)
{
    // The pointer is borrowed: it is good only until the frame is taken back and destroyed.
    return GetHeldFrames().Read(inHandle, [](const auto& inFrame) { return inFrame.get(); });
}

// The frame is destroyed outside the lock.
std::unique_ptr<VideoFrame> VideoFrame::TakeFromHost(const BindingHeader* inHandle)
{
    return GetHeldFrames().Take(inHandle);
}

VideoFrame::VideoFrame(std::shared_ptr<BinaryReference> inBlock, Access inAccess)
    : mHandle(MakeBindingHeader(this)), mBlock(std::move(inBlock)), mAccess(inAccess)
{}

const uint8_t* VideoFrame::MapForRead(NXFrameDescription& outDescription)
{
    return Map(outDescription);
}

uint8_t* VideoFrame::MapForWrite(NXFrameDescription& outDescription)
{
    return mAccess == Access::kWritable ? Map(outDescription) : nullptr;
}

uint8_t* VideoFrame::Map(NXFrameDescription& outDescription)
{
    // The size comes first, as a shorter block has no whole header to read.
    if (!mBlock || mBlock->GetSize() < sizeof(VideoFrameHeader))
        return nullptr;
    // An existing mapping is used again, so repeated calls give the same address, and a single
    // Unmap ends them all.
    if (!mMapping)
        mMapping.emplace(*mBlock);
    auto* header = mMapping->Get<VideoFrameHeader>();
    // The header's claims are checked against the real block size before pixels are given out. A
    // failure also drops the mapping.
    if (!header || !header->FitsBlock(mBlock->GetSize())) {
        Unmap();
        return nullptr;
    }
    outDescription = ConvertToNXFrameDescription(*header);
    return header->GetPixels();
}

void VideoFrame::Complete(const tovikcore::Guid& inRequest)
{
    // Comes before the handover, so that this frame no longer maps the block when the peer gets
    // it.
    Unmap();
    // For a block of another kind the cast gives null, and completing the frame only unmaps it.
    const auto shared = std::dynamic_pointer_cast<WritableBinaryReference>(mBlock);
    if (shared && mAccess == Access::kWritable)
        processcoordination::PutCompletedBinaryData(inRequest, shared, false);
}

std::unique_ptr<VideoFrame> MakeVideoFrame(const NXFrameDescription& inDescription)
{
    const std::optional<VideoFrameHeader> header = MakeHeader(inDescription);
    if (!header)
        return nullptr;
    std::shared_ptr<WritableBinaryReference> block;
    processcoordination::GetWritableBinaryData(header->totalSize, block);
    return MakeWritableFrame(std::move(block), *header);
}

std::unique_ptr<VideoFrame> MakeLocalVideoFrame(const NXFrameDescription& inDescription)
{
    const std::optional<VideoFrameHeader> header = MakeHeader(inDescription);
    // Only both sides at zero are refused here; 0 x 100 passes this test.
    if (!header || (header->width == 0 && header->height == 0))
        return nullptr;
    std::unique_ptr<VideoFrame> frame =
        MakeWritableFrame(processcoordination::GetPrivateBinaryData(header->totalSize), *header);
    NXFrameDescription description;
    // The description is needed only for the call. The mapping stays open afterwards, so the next
    // MapForWrite returns this same address.
    if (uint8_t* pixels = frame ? frame->MapForWrite(description) : nullptr)
        std::memset(pixels, 0, header->GetPixelDataSize());
    return frame;
}

std::unique_ptr<VideoFrame> NewVideoFrame(std::shared_ptr<BinaryReference> inBlock)
{
    return std::make_unique<VideoFrame>(std::move(inBlock), VideoFrame::Access::kReadOnly);
}

} // namespace NuvexaIF
