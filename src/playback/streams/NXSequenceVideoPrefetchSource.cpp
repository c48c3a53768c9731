/*
 * Keeps a ring of rendered frames filled by turning the cursor's next frame number into a request
 * to the render session. GetNextFrame claims a slot, gives it an empty packet and sends the
 * request. Results come back to OnVideoFrameRendered, which finds the slot by request id and adds
 * to its packet until one result completes it. Packets and requests are built by the helpers in
 * VideoSpans.
 */
#include "playback/streams/NXSequenceVideoPrefetchSource.h"

#include "libs/core/Trace.h"
#include "model/layer/NXLayerTransaction.h"
#include "model/sequence/NXSequence.h"
#include "playback/NXSequencePlayerPacket.h"
#include "playback/render/SequenceRenderSession.h"
#include "playback/streams/VideoSpans.h"

namespace NuvexaIF {
namespace {

using tovikplayer::VideoFrame;

size_t GetRingSize(const tovikmediatypes::RatioTime& inFrameDuration)
{
    constexpr double kPrefetchSeconds = 1.5;
    // One to show and one on its way.
    constexpr size_t kFewestFrames = 2;
    const int64_t framesPerSecond = inFrameDuration.denominator() / inFrameDuration.numerator();
    return std::max(static_cast<size_t>(static_cast<double>(framesPerSecond) * kPrefetchSeconds), kFewestFrames);
}

// Must follow AddResult for the same result, because it looks the layer's update up in the
// transaction by name.
void TraceAddedLayer(const RenderSpanRequest& inResult, const NXLayerTransaction& inTransaction)
{
    constexpr char kSite[] = "NXSequenceVideoPrefetchSource::OnVideoFrameRendered";
    const NXLayerProperties& layer = inResult.mLayerProperties;
    const auto update = [&] { return inTransaction.FindLayerUpdate(layer.mLayerName); };

    TOVIK_TRACE("NXVideo", 6, kSite, " (index, layer, mFramesFound): (", inResult.mFrameIndex, ", ", layer.mLayerName,
                ", 1)");
    if (layer.mBinaryData) {
        TOVIK_TRACE("NXVideo", 6, kSite, "::add (layerPropertyUpdateRef,mBinaryData): (", update(), ", ",
                    layer.mBinaryData, ")");
    } else {
        TOVIK_TRACE("NXVideo", 6, kSite, "::add layer(videoFrameDataRef,mLayerProperties): (", update(), ")");
    }
}

} // namespace

// The base is built before mSession, so its arguments read inSession, which must not be null and
// must have a sequence.
NXSequenceVideoPrefetchSource::NXSequenceVideoPrefetchSource(const std::shared_ptr<SequenceRenderSession>& inSession)
    : PrefetchSource(inSession->GetSequence()->GetVideoFrameDurationRatio().numerator(),
                     GetRingSize(inSession->GetSequence()->GetVideoFrameDurationRatio())),
      mSession(inSession)
{}

NXSequenceVideoPrefetchSource::~NXSequenceVideoPrefetchSource()
{
    // Done here and not left to the base destructor: by then mSession is gone and virtual calls no
    // longer reach this class's CancelRender.
    CancelFrames(false);
}

void NXSequenceVideoPrefetchSource::Start(int64_t inFrame, int64_t inStep)
{
    TOVIK_TRACE("NXVideo", 6, "Start: ");
    PrefetchSource::Start(inFrame, inStep);
}

void NXSequenceVideoPrefetchSource::Stop()
{
    TOVIK_TRACE("NXVideo", 6, "Stop: ");
    PrefetchSource::Stop();
}

void NXSequenceVideoPrefetchSource::CancelFrames(bool inReset)
{
    TOVIK_TRACE("NXVideo", 6, "Enter CancelFrames ");
    PrefetchSource::CancelFrames(inReset);
    mPatience.Reset();
    TOVIK_TRACE("NXVideo", 6, "CancelFrames: ");
}

int64_t NXSequenceVideoPrefetchSource::GetNextFrame(VideoFrame*& outFrame)
{
    const int64_t frameNumber = GetCursor().GetNextFrameNumber();
    RenderSpanRequest request = MakeFrameRequest(*mSession, frameNumber);
    // Decided before BeginFrame, so that waiting claims no slot and leaves outFrame as it was.
    if (mPatience.ShouldWait(mSession->PrepareSpan(request)))
        return tovikplayer::kNoFrame;

    outFrame = &BeginFrame();
    // The packet has to be in place before the request goes out, since OnVideoFrameRendered
    // dereferences it without a check.
    outFrame->mFrameData = MakePacket(*mSession);
    request.mFrameIndex = GetSlotIndex(*outFrame);
    request.mRequestId = outFrame->mRequest;
    // Bound weakly, so a pending request does not keep this source alive.
    request.mCompletion = tovikcore::WeakBind(&NXSequenceVideoPrefetchSource::OnVideoFrameRendered,
                                              WeakAs<NXSequenceVideoPrefetchSource>());

    TOVIK_TRACE("NXVideo", 6, "GetNextFrame,time: ", request.mFrameIndex, ", ", request.mStartSample);
    mSession->RequestSpanData(request);
    return frameNumber;
}

void NXSequenceVideoPrefetchSource::CancelRender(const tovikcore::Guid& inRequest)
{
    mSession->CancelRequest(inRequest);
}

// A cancelled result adds nothing and never makes the frame ready. A finished one makes it ready
// even when it found no frames.
void NXSequenceVideoPrefetchSource::OnVideoFrameRendered(const RenderSpanRequest& inResult, NXRenderStatus inStatus)
{
    UpdateFrame(inResult.mRequestId, [&](VideoFrame& ioFrame) {
        auto& packet = static_cast<NXSequencePlayerPacket&>(*ioFrame.mFrameData);
        const bool done = AddResult(packet, *mSession, inResult, inStatus);
        // The same condition under which AddResult adds a layer.
        if (inResult.mFramesFound && inStatus != kNXRenderCancelled)
            TraceAddedLayer(inResult, *packet.GetTransaction());
        if (done)
            FrameReady(ioFrame);
    });
}

} // namespace NuvexaIF
