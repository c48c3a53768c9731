#include "link/export/ClipFrames.h"

#include "engine/VideoFrame.h"
#include "libs/medialink/BinaryData.h"
#include "link/export/RenderThread.h"
#include "model/clip/NXClip.h"

#include <algorithm>
#include <cstring>

namespace NuvexaIF {

using namespace processcoordination;
using namespace tovikmediatypes;
using tovikcore::Guid;

namespace {

// A rendered block is read-only, so the look goes onto a copy. Null when there is no memory for one.
std::unique_ptr<VideoFrame> CopyWithLook(NXClip& inClip, std::shared_ptr<BinaryReference> inBlock)
{
    NXFrameDescription description{};
    const auto rendered = NewVideoFrame(std::move(inBlock));
    const uint8_t* from = rendered->MapForRead(description);
    auto copy = from ? MakeVideoFrame(description) : nullptr;
    const uint32_t renderedRowBytes = description.rowBytes;
    uint8_t* to = copy ? copy->MapForWrite(description) : nullptr;
    if (!to || description.rowBytes != renderedRowBytes)
        return nullptr;

    // The look's renders are asked for in packed BGRA only.
    const size_t size = size_t{description.rowBytes} * (description.bounds.bottom - description.bounds.top);
    std::memcpy(to, from, size);
    inClip.ApplyColorLookup(to, size, static_cast<NXChannelBitDepth>(description.pixelProperties.depth));
    return copy;
}

void DeliverClipFrame(const std::shared_ptr<NXClip>& inLookOf, const FrameCompletion& inDone,
                      const std::shared_ptr<BinaryReference>& inBlock, int inResult)
{
    if (inResult != kResultSuccess)
        return inDone(nullptr, inResult == kResultCancelled ? kNXCancelled : kNXFailure);
    if (!inLookOf)
        return inDone(nullptr, kNXSuccess);
    const std::shared_ptr<VideoFrame> frame = CopyWithLook(*inLookOf, inBlock);
    inDone(frame, frame ? kNXSuccess : kNXFailure);
}

} // namespace

void RenderClipFrame(const std::shared_ptr<NXClip>& inClip, const Guid& inRequest, const RatioTime& inTime,
                     vantrel::VideoRenderOptions inOptions, FrameCompletion inDone)
{
    // Under the request's own Guid the media layer publishes the frame straight to the peer; under another it does not.
    const bool hasLook = inClip->GetOutputOptions() != nullptr;
    if (hasLook) {
        const bool wantsFloat = std::ranges::count(inOptions.GetPixelFormats(), kPixelFormat_BGRX_4444_32f) > 0;
        inOptions.SetPixelFormats({wantsFloat ? kPixelFormat_BGRX_4444_32f : kPixelFormat_BGRA_4444_8u});
    }
    inClip->RenderVideoFrame(hasLook ? Guid::CreateUnique() : inRequest, inTime, inOptions,
                             [lookOf = hasLook ? inClip : nullptr, done = std::move(inDone)](
                                 const Guid&, std::shared_ptr<BinaryReference> inBlock, int inResult) {
                                 PostToRenderThread(std::bind_front(DeliverClipFrame, lookOf, done, inBlock, inResult));
                             });
}

} // namespace NuvexaIF
