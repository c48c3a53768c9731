#include "playback/streams/NXSequenceVideoPrefetchSource.h"

#include "libs/core/Trace.h"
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

} // namespace

NXSequenceVideoPrefetchSource::NXSequenceVideoPrefetchSource(const std::shared_ptr<SequenceRenderSession>& inSession)
    : PrefetchSource(inSession->GetSequence()->GetVideoFrameDurationRatio().numerator(),
                     GetRingSize(inSession->GetSequence()->GetVideoFrameDurationRatio())),
      mSession(inSession)
{}

NXSequenceVideoPrefetchSource::~NXSequenceVideoPrefetchSource()
{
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
    if (mPatience.ShouldWait(mSession->PrepareSpan(request)))
        return tovikplayer::kNoFrame;

    outFrame = &BeginFrame();
    outFrame->mFrameData = MakePacket(*mSession);
    request.mFrameIndex = GetSlotIndex(*outFrame);
    request.mRequestId = outFrame->mRequest;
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

void NXSequenceVideoPrefetchSource::OnVideoFrameRendered(const RenderSpanRequest& inResult, NXRenderStatus inStatus)
{
    TOVIK_TRACE("NXVideo", 6, "NXSequenceVideoPrefetchSource::OnVideoFrameRendered (index, layer, mFramesFound): (",
                inResult.mFrameIndex, ", ", inResult.mLayerProperties.mLayerName, ", ", int{inResult.mFramesFound},
                ")");
    UpdateFrame(inResult.mRequestId, [&](VideoFrame& ioFrame) {
        if (AddResult(static_cast<NXSequencePlayerPacket&>(*ioFrame.mFrameData), *mSession, inResult, inStatus))
            FrameReady(ioFrame);
    });
}

} // namespace NuvexaIF
