/*
 * Turns a time into a drawn picture in three stages. RenderFrame asks the span queue for the
 * clips, OnSpanRendered gathers them into the frame's packet on the render thread, and PostDraw
 * sends the complete packet to the surfaces' thread, where Draw reads the picture back into a
 * shared block. The answer then returns to the render thread. The stages share one Frame record,
 * while the surface, look and interpolator are used for every draw and belong to the surfaces'
 * thread once drawing starts.
 */
#include "link/export/OffscreenSequenceRenderer.h"

#include "engine/Conversions.h"
#include "engine/NXInterpolator.h"
#include "engine/VideoFrame.h"
#include "libs/core/ScopeExit.h"
#include "libs/core/WeakBind.h"
#include "libs/medialink/NoRate.h"
#include "link/export/RenderThread.h"
#include "model/layer/NXLayerTransaction.h"
#include "model/sequence/NXSequence.h"
#include "output/NXSurface.h"
#include "output/SurfaceRenderThread.h"
#include "playback/NXSequencePlayerPacket.h"
#include "playback/streams/VideoSpans.h"

namespace NuvexaIF {

using namespace tovikmediatypes;
using tovikcore::WeakBind;

namespace {

constexpr NXPlayerOptions kSurfaceOptions{.size = sizeof(NXPlayerOptions), .accelerated = 1, .fullResolution = 1};

// Until then there is no need to start the surfaces' thread.
std::atomic<bool> gHasDrawn;

} // namespace

// Travels with one frame through all stages. isWanted is kept here as well as in the queue,
// because the frame may be withdrawn between decoding and drawing.
struct OffscreenSequenceRenderer::Frame {
    std::shared_ptr<NXSequencePlayerPacket> packet;
    ExportSpanQueue::IsWanted isWanted;
    FrameCompletion done;
};

OffscreenSequenceRenderer::OffscreenSequenceRenderer(const std::shared_ptr<NXSequence>& inSequence)
    : mSequence(inSequence), mSpans(std::make_shared<ExportSpanQueue>(
                                 inSequence->CreateVideoRenderSession(inSequence->CreateClipVideoRenderOptions()))),
      mSurface(std::make_unique<NXSurface>(NXDeviceKind::kOpenGL, &kSurfaceOptions)),
      mFieldType(inSequence->GetCachedSourceInfo().fieldType), mInterpolator(NXInterpolator::Create(nullptr, nullptr))
{
    mSurface->SetSurfaceBounds({0, 0, inSequence->GetWidth(), inSequence->GetHeight()});
    mSurface->AttachDevice(&kSurfaceOptions, nullptr);
}

// Defined here because the header only declares NXSurface, and a unique_ptr needs the complete
// type to delete it.
OffscreenSequenceRenderer::~OffscreenSequenceRenderer() = default;

void OffscreenSequenceRenderer::RenderFrame(const RatioTime& inTime, ExportSpanQueue::IsWanted inIsWanted,
                                            FrameCompletion inDone)
{
    const Ticks frameDuration = mSequence->GetVideoFrameRate();
    // Guards the division below, which would otherwise run with zero or with a rate that has no
    // meaning.
    if (frameDuration <= 0 || frameDuration == vantrel::kNoRate)
        return inDone(nullptr, kNXFailure);

    const auto frame = std::make_shared<Frame>(Frame{MakePacket(mSpans->GetSession()), inIsWanted, std::move(inDone)});
    frame->packet->GetTransaction()->mFramesAtFullWidth = true;
    // Dividing the time by a frame's length gives the frame's number: at 100 ticks a frame, 250
    // ticks give frame 2.
    RenderSpanRequest request = MakeFrameRequest(mSpans->GetSession(), RatioTimeToTicks(inTime) / frameDuration);
    request.mCompletion = WeakBind(&OffscreenSequenceRenderer::OnSpanRendered, weak_from_this(), frame);
    mSpans->Submit(std::move(request), std::move(inIsWanted));
}

void OffscreenSequenceRenderer::OnSpanRendered(const std::shared_ptr<Frame>& inFrame, const RenderSpanRequest& inResult,
                                               NXRenderStatus inStatus)
{
    if (inStatus == kNXRenderCancelled || inStatus == kNXRenderFailed)
        return inFrame->done(nullptr, inStatus == kNXRenderCancelled ? kNXCancelled : kNXFailure);

    // Answers for an exception in AddResult or PostDraw, which would leave the requester waiting.
    // A false from AddResult is no failure: nothing is drawn or answered in this call.
    tovikcore::ScopeExit fail([&] { inFrame->done(nullptr, kNXFailure); });
    if (AddResult(*inFrame->packet, mSpans->GetSession(), inResult, inStatus))
        PostDraw(inFrame);
    fail.Dismiss();
}

void OffscreenSequenceRenderer::PostDraw(std::shared_ptr<Frame> inFrame)
{
    gHasDrawn = true;
    GetSurfaceRenderExecutor().Post([self = shared_from_this(), frame = std::move(inFrame)]() mutable {
        std::shared_ptr<VideoFrame> picture;
        // Asked again, as the request may have ended since its clips were requested. An unwanted
        // frame skips the draw and takes the same path as a failed one, with no picture.
        if (frame->isWanted())
            tovikcore::RunAndContainErrors("OffscreenSequenceRenderer", [&] { picture = self->Draw(*frame->packet); });
        // The surfaces' thread must never wait, so it neither delivers nor drops a last reference.
        PostToRenderThread([self = std::move(self), frame = std::move(frame), picture = std::move(picture)] {
            frame->done(picture, picture ? kNXSuccess : kNXFailure);
        });
    });
}

// Covers the draws only. Their answers are posted on to the render thread and may still be waiting
// there when this returns.
void OffscreenSequenceRenderer::WaitForDraws()
{
    if (gHasDrawn)
        GetSurfaceRenderExecutor().Drain();
}

std::shared_ptr<VideoFrame> OffscreenSequenceRenderer::Draw(const NXSequencePlayerPacket& inPacket)
{
    // The interpolator is rebuilt only when the look differs from the last one used. mLook is set
    // last, so if Create throws, the next draw tries again.
    if (ColorTableRef look = mSequence->GetOutputOptions(); look != mLook) {
        mInterpolator = NXInterpolator::Create(look, nullptr);
        mLook = std::move(look);
    }

    NXFrameDescription description{.pixelProperties = ConvertToNXPixelProperties(kPixelFormat_BGRA_4444_8u.properties),
                                   .bounds = ConvertToNXBounds(mSurface->GetSurfaceBounds()),
                                   .fieldType = mFieldType,
                                   .pixelAspectRatio = {1, 1}};
    std::shared_ptr<VideoFrame> picture = MakeVideoFrame(description);
    // The row length is not set above, so it is read from the description only after the block has
    // been made and mapped. A 1920 x 1080 picture with rows of 7,680 bytes needs 8,294,400 bytes;
    // the product is computed as size_t.
    uint8_t* pixels = picture ? picture->MapForWrite(description) : nullptr;
    if (!pixels)
        return nullptr;

    // The read-back writes every pixel, so a reused block needs no clearing.
    mSurface->SetReadbackBuffer(pixels, size_t{description.rowBytes} * description.bounds.bottom, description.rowBytes);
    const bool isDrawn = mSurface->RenderLayerTree(inPacket.GetTransaction(), mInterpolator);
    mSurface->SetReadbackBuffer(nullptr, 0, 0);
    return isDrawn ? picture : nullptr;
}

} // namespace NuvexaIF
