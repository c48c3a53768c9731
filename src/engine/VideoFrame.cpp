#include "engine/VideoFrame.h"

#include "engine/Conversions.h"
#include "engine/Handles.h"
#include "libs/core/Immortal.h"
#include "libs/medialink/BinaryData.h"

#include <cstring>
#include <map>
#include <mutex>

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
    const processcoordination::ScopedBinaryData data(*inBlock);
    if (!data.Get())
        return nullptr;
    tovikmediatypes::WriteVideoFrameHeader(data.Get(), inHeader);
    return std::make_unique<VideoFrame>(inBlock, VideoFrame::Access::kWritable);
}

// The frames whose handles the host holds.
class HeldFrames {
public:
    static HeldFrames& Get()
    {
        static tovikcore::Immortal<HeldFrames> sFrames;
        return *sFrames;
    }

    const BindingHeader* Add(std::unique_ptr<VideoFrame> inFrame)
    {
        const BindingHeader* handle = inFrame->GetHandle();
        const std::lock_guard lock(mMutex);
        mFrames.emplace(handle, std::move(inFrame));
        return handle;
    }

    VideoFrame* Find(const BindingHeader* inHandle) const
    {
        const std::lock_guard lock(mMutex);
        const auto found = mFrames.find(inHandle);
        return found == mFrames.end() ? nullptr : found->second.get();
    }

    std::unique_ptr<VideoFrame> Take(const BindingHeader* inHandle)
    {
        const std::lock_guard lock(mMutex);
        auto node = mFrames.extract(inHandle);
        return node ? std::move(node.mapped()) : nullptr;
    }

private:
    mutable std::mutex mMutex;
    std::map<const BindingHeader*, std::unique_ptr<VideoFrame>> mFrames;
};

} // namespace

const BindingHeader* VideoFrame::GiveToHost(std::unique_ptr<VideoFrame> inFrame)
{
    return inFrame ? HeldFrames::Get().Add(std::move(inFrame)) : nullptr;
}

VideoFrame* VideoFrame::FindHeldByHost(const BindingHeader* inHandle)
{
    return HeldFrames::Get().Find(inHandle);
}

// The frame is destroyed outside the lock.
std::unique_ptr<VideoFrame> VideoFrame::TakeFromHost(const BindingHeader* inHandle)
{
    return HeldFrames::Get().Take(inHandle);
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
    if (!mBlock || mBlock->GetSize() < sizeof(VideoFrameHeader))
        return nullptr;
    if (!mMapping)
        mMapping.emplace(*mBlock);
    auto* header = mMapping->Get<VideoFrameHeader>();
    if (!header || !header->FitsBlock(mBlock->GetSize())) {
        Unmap();
        return nullptr;
    }
    outDescription = ConvertToNXFrameDescription(*header);
    return header->GetPixels();
}

void VideoFrame::Complete(const tovikcore::Guid& inRequest)
{
    Unmap();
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
    if (!header || (header->width == 0 && header->height == 0))
        return nullptr;
    std::unique_ptr<VideoFrame> frame =
        MakeWritableFrame(processcoordination::GetPrivateBinaryData(header->totalSize), *header);
    NXFrameDescription description;
    if (uint8_t* pixels = frame ? frame->MapForWrite(description) : nullptr)
        std::memset(pixels, 0, header->GetPixelDataSize());
    return frame;
}

std::unique_ptr<VideoFrame> NewVideoFrame(std::shared_ptr<BinaryReference> inBlock)
{
    return std::make_unique<VideoFrame>(std::move(inBlock), VideoFrame::Access::kReadOnly);
}

} // namespace NuvexaIF
