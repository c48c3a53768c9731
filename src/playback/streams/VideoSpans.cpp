/*
 * Translates between frame numbers and the sample spans that the render session works in, and
 * gathers the results of a span into one packet. A packet starts empty, takes a layer from each
 * result that found frames, and gets its size with the finishing one.
 */
#include "playback/streams/VideoSpans.h"

#include "model/layer/LayerDump.h"
#include "model/sequence/NXSequence.h"
#include "playback/NXSequencePlayerPacket.h"
#include "playback/render/SequenceRenderSession.h"

namespace NuvexaIF {

RenderSpanRequest MakeFrameRequest(const SequenceRenderSession& inSession, int64_t inFrameNumber)
{
    const NXSequence& sequence = *inSession.GetSequence();
    // The end of a frame is computed as the start of the next, so neighbouring spans meet without
    // gaps or drift. At 1/25 s and 48000 samples a second, frame 10 runs from 19200 to 21120.
    const auto sampleOf = [&, duration = sequence.GetVideoFrameDurationRatio()](int64_t inFrame) {
        return tovikmediatypes::Rescale(inFrame * duration.numerator(), inSession.GetAudioSampleRate(),
                                        duration.denominator());
    };

    RenderSpanRequest request{.mStartSample = sampleOf(inFrameNumber), .mEndSample = sampleOf(inFrameNumber + 1)};
    request.mLayerProperties.SetDefaultsForSize(sequence.GetRootLayerWidth(), sequence.GetRootLayerHeight());
    return request;
}

std::shared_ptr<NXSequencePlayerPacket> MakePacket(const SequenceRenderSession& inSession)
{
    return std::make_shared<NXSequencePlayerPacket>(inSession.GetSequence()->GetRootLayer());
}

bool AddResult(NXSequencePlayerPacket& ioPacket, const SequenceRenderSession& inSession,
               const RenderSpanRequest& inResult, NXRenderStatus inStatus)
{
    if (inStatus != kNXRenderCancelled && inResult.mFramesFound)
        ioPacket.AddRenderedLayer(inResult.mLayerProperties);
    // Only the done status completes a packet, whether or not that last result brought a layer.
    if (inStatus != kNXRenderDone)
        return false;

    // The root's own floats are written while it is drawn, so the size comes from the sequence's copy.
    const NXSequence& sequence = *inSession.GetSequence();
    ioPacket.SetFrameSize(sequence.GetRootLayerWidth(), sequence.GetRootLayerHeight());
    DumpLayerTransaction(*ioPacket.GetTransaction());
    return true;
}

} // namespace NuvexaIF
