#include "model/clip/ClipFrameRequests.h"

#include "engine/Conversions.h"
#include "engine/NuvexaIF.h"
#include "engine/SourceConversions.h"
#include "engine/VideoFrame.h"
#include "libs/medialink/BinaryData.h"
#include "libs/medialink/Source.h"
#include "libs/medialink/VideoRenderer.h"
#include "model/base/NXCallbackManager.h"
#include "model/base/Operations.h"
#include "model/base/SequenceThread.h"
#include "model/clip/NXClip.h"
#include "model/clip/NXStillFrame.h"

#include <limits>

namespace NuvexaIF {
namespace {

using namespace tovikmediatypes;
using processcoordination::BinaryReference;
using tovikcore::Guid;

vantrel::VideoRenderOptions MakeFrameDataOptions(const _NXGetFrameOptions& inOptions)
{
    return ConvertFromNXVideoRenderOptions({
        .renderQuality = static_cast<std::uint32_t>(RenderQuality::kMax),
        .width = inOptions.width,
        .height = inOptions.height,
        .downsampleX = 1,
        .downsampleY = 1,
        .depth = inOptions.depth,
        .alpha = kNXAlphaIgnored,
    });
}

// Null unless the block holds a whole packed picture whose size the host's record can state.
const VideoFrameHeader* GetSoundHeader(const BinaryReference& inFrame,
                                       const processcoordination::ScopedBinaryData& inData)
{
    const auto* header = inData.Get<const VideoFrameHeader>();
    const bool isSound = header && inFrame.GetSize() >= sizeof(VideoFrameHeader) &&
                         header->FitsBlock(inFrame.GetSize()) && header->pixelFormat.properties.IsPacked() &&
                         inFrame.GetSize() <= std::numeric_limits<std::int32_t>::max();
    return isSound ? header : nullptr;
}

void DeliverFrameData(NXClip& inClip, const Guid& inId, const Time64& inTime, BinaryReference& inFrame)
{
    const processcoordination::ScopedBinaryData data(inFrame);
    const VideoFrameHeader* header = GetSoundHeader(inFrame, data);
    if (!header)
        return CompleteOperation(&inClip, inId, kNXFailure, {.time = inTime});

    const NXFrameDescription description = ConvertToNXFrameDescription(*header);
    NXClipFrameData record{
        .rowBytes = static_cast<std::int32_t>(header->rowBytes),
        .width = header->width,
        .height = header->height,
        .pixelAspectRatio = description.pixelAspectRatio,
        .bottomUp = static_cast<std::uint8_t>(description.bottomUp),
        .dataSize = static_cast<std::int32_t>(header->rowBytes) * header->height,
        .pixels = header->GetPixels(),
    };

    // Frames are shared, so the look goes on a copy.
    std::vector<std::uint8_t> recolored;
    const PixelFormatProperties format = header->pixelFormat.properties;
    if (inClip.GetOutputOptions() && !format.IsYCbCr() && !format.HasAlternateOrder()) {
        recolored.assign(header->GetPixels(), header->GetPixels() + record.dataSize);
        inClip.ApplyColorLookup(recolored.data(), recolored.size(), static_cast<NXChannelBitDepth>(format.Depth()));
        record.pixels = recolored.data();
    }
    CompleteOperation(&inClip, inId, kNXSuccess, {&record, sizeof(record), inTime});
}

// A null frame is a failure.
void FinishRenderVideo(const Guid& inId, const Time64& inTime, std::shared_ptr<BinaryReference> inFrame)
{
    const BindingHeader* frame = VideoFrame::GiveToHost(inFrame ? NewVideoFrame(std::move(inFrame)) : nullptr);
    _NXResult result{};
    result.status = frame ? kNXSuccess : kNXFailure;
    result.objectKind = kNXObjectVideoFrame;
    result.object = frame;
    result.time = inTime;
    result.identifier = ConvertToNXGUID(inId);

    // The frame is the host's only if the host has heard of it.
    if (!NXCallbackManager::Instance().FinishPendingOperation(inId, result))
        VideoFrame::TakeFromHost(frame);
}

} // namespace

void ClipFrameRequests::GetClipFrameData(const _NXGetFrameOptions& inOptions, _NXGUID* outId,
                                         NXResultCallback inCallback, void* inRefcon)
{
    const Guid id = BeginOperation(inCallback, inRefcon, outId);
    const Time64 time = inOptions.time;
    if (const auto still = mClip.GetStillFrame())
        return DeliverFrameData(mClip, id, time, *still);
    if (!mClip.IsValid() || time.denominator == 0 || IsPastTheEnd(time))
        return CompleteOperation(&mClip, id, kNXFailure, {.time = time});
    const auto source = GetVideoSource();
    if (!source)
        return CompleteOperation(&mClip, id, kNXNoVideo, {.time = time});

    const auto weakClip = mClip.WeakAs<NXClip>();
    const auto onRendered = [weakClip, time](const Guid& inId, std::shared_ptr<BinaryReference> inFrame, int) {
        const auto clip = weakClip.lock();
        if (clip && inFrame)
            DeliverFrameData(*clip, inId, time, *inFrame);
        else
            CompleteOperation(clip.get(), inId, kNXFailure, {.time = time});
    };
    mRendererCache.GetOrCreate(
        *source, MakeFrameDataOptions(inOptions),
        [weakClip, onRendered, id, time, at = ConvertFromTime64(time)](vantrel::VideoRenderer* inRenderer) {
            if (inRenderer)
                return inRenderer->RenderVideo(onRendered, id, at);
            NuvexaIF::PostStatusText("Creating Source - Source OFFLINE!");
            CompleteOperation(weakClip.lock().get(), id, kNXOffline, {.time = time});
        });
}

void ClipFrameRequests::RenderVideo(const NXRenderVideoRequest& inRequest, NXResultCallback inCallback, void* inRefcon)
{
    const Guid id = ConvertFromNXGUID(inRequest.request);
    const Time64 time = inRequest.time;
    NXCallbackManager::Instance().RegisterPendingOperation(inCallback, inRefcon, id);
    if (!GetVideoSource() || time.denominator == 0 || IsPastTheEnd(time))
        return FinishRenderVideo(id, time, nullptr);

    RenderVideoFrame(id, ConvertFromTime64(time), ConvertFromNXVideoRenderOptions(inRequest.options),
                     [time](const Guid& inId, std::shared_ptr<BinaryReference> inFrame, int) {
                         PostToSequenceThread(
                             [inId, time, frame = std::move(inFrame)] { FinishRenderVideo(inId, time, frame); });
                     });
}

void ClipFrameRequests::CancelVideoRender(const Guid& inRequestId)
{
    NXCallbackManager::Instance().RemovePendingOperation(inRequestId);
    mRendererCache.CancelVideoRender(inRequestId);
}

void ClipFrameRequests::RenderVideoFrame(const Guid& inRequestId, const RatioTime& inTime,
                                         const vantrel::VideoRenderOptions& inOptions, vantrel::RenderCompletion inDone)
{
    auto render = [inRequestId, inTime, done = std::move(inDone)](vantrel::VideoRenderer* inRenderer) {
        if (inRenderer)
            inRenderer->RenderVideo(done, inRequestId, inTime);
        else
            PostToSequenceThread(
                [inRequestId, done] { done(inRequestId, nullptr, processcoordination::kResultFailed); });
    };
    if (const auto source = GetVideoSource())
        mRendererCache.GetOrCreate(*source, inOptions, std::move(render));
    else
        render(nullptr);
}

bool ClipFrameRequests::IsPastTheEnd(const Time64& inTime) const
{
    return ConvertFromTime64(inTime) >= mClip.GetDuration();
}

std::shared_ptr<vantrel::Source> ClipFrameRequests::GetVideoSource() const
{
    const auto source = mClip.GetSource();
    return source && source->HasVideo() ? source : nullptr;
}

} // namespace NuvexaIF
