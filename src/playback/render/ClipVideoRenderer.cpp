#include "playback/render/ClipVideoRenderer.h"

#include "engine/NuvexaIF.h"
#include "libs/core/Parallel.h"
#include "libs/core/Trace.h"
#include "libs/medialink/Source.h"
#include "model/clip/NXStillFrame.h"
#include "model/sequence/ClipEntry.h"
#include "model/sequence/NXSequence.h"

#include <algorithm>

namespace NuvexaIF {

using tovikcore::Guid;
using tovikmediatypes::RatioTime;
using VideoRendererRef = std::shared_ptr<vantrel::VideoRenderer>;

namespace {

// An export's decoders need give only the frames a second that its encoder takes, a fraction of what they can at full
// tilt, while the encoder needs the processors and the memory more: each thread holds some 12 MB at 1080p. A third of
// the processors keeps pace: fewer than two slow the export, and more than four add only memory.
int32_t CountExportDecoderThreads()
{
    return std::clamp((tovikcore::CPUCount() + 1) / 3, 2, 4);
}

} // namespace

class ClipVideoRenderer::Still final : public Media {
public:
    explicit Still(std::shared_ptr<NXStillFrame> inFrame) : mFrame(std::move(inFrame)) {}

    void Render(const Guid&, const RatioTime&, bool, const Completion& inDone) const override
    {
        inDone({.data = mFrame, .contentId = mFrame->GetFrameId()});
    }

    void CancelRender(const Guid&) const override {}

private:
    const std::shared_ptr<NXStillFrame> mFrame;
};

// A renderer costs nothing until it is used, so every session has both. Either may be missing, and then that kind of
// render fails: an export never takes a picture without the clip for one with it.
class ClipVideoRenderer::Movie final : public Media {
public:
    Movie(VideoRendererRef inPlayback, VideoRendererRef inExport)
        : mPlayback(std::move(inPlayback)), mExport(std::move(inExport))
    {}

    void Render(const Guid& inRender, const RatioTime& inTime, bool inForExport,
                const Completion& inDone) const override
    {
        if (const VideoRendererRef& renderer = inForExport ? mExport : mPlayback)
            renderer->RenderVideo(MakeRenderCompletion(inDone), inRender, inTime);
        else
            inDone({.failed = true});
    }

    void CancelRender(const Guid& inRender) const override
    {
        for (const VideoRendererRef& renderer : {mPlayback, mExport}) {
            if (renderer)
                renderer->CancelVideoRender(inRender);
        }
    }

private:
    const VideoRendererRef mPlayback;
    const VideoRendererRef mExport;
};

std::shared_ptr<ClipRenderer> ClipVideoRenderer::Create(const ClipEntry& inEntry,
                                                        const std::shared_ptr<NXSequence>& inSequence)
{
    TOVIK_TRACE("VTIFSequenceRenderSession", 7,
                "ClipVideoRenderer::CreateRenderer Guid, ManagedContent: ", inEntry.mVideoGuid, ", ",
                int{inEntry.mCacheMedia});
    const std::shared_ptr<ClipVideoRenderer> renderer(new ClipVideoRenderer(inSequence));
    renderer->Follow(inEntry, inEntry.mVideoGuid, inSequence->GetMediaCache());
    return renderer;
}

void ClipVideoRenderer::ClipLoaded(NXClip& ioClip, const LoadCompletion& inDone)
{
    if (const auto still = ioClip.GetStillFrame())
        return inDone(State::kReady, std::make_shared<Still>(still));
    const auto source = ioClip.GetSource();
    const auto sequence = mSequence.lock();
    if (!source || !source->HasVideo() || !sequence)
        return inDone(State::kReady, nullptr);

    const NXRect view{0, 0, ioClip.GetWidth(), ioClip.GetHeight()};
    const auto forPlayback = ioClip.CreatePlayerVideoRenderOptions({view, sequence->PlayerUsesSoftwareDevice()}).native;
    auto forExport =
        ChoosePlayerVideoRenderOptions(source->GetSourceInfo(), {.view = view, .fullResolution = true}).bgra;
    forExport.SetMostDecoderThreads(CountExportDecoderThreads());

    // Either renderer makes the clip ready. It waits for both answers, so that no render meets one still on its way.
    const auto finish = [inDone](const VideoRendererRef& inPlayback, vantrel::ConnectionStatus,
                                 const VideoRendererRef& inExport) {
        if (inPlayback || inExport)
            inDone(State::kReady, std::make_shared<Movie>(inPlayback, inExport));
        else
            inDone(State::kFailed, nullptr);
        for (const VideoRendererRef& renderer : {inPlayback, inExport}) {
            if (!renderer)
                NuvexaIF::PostStatusText("ClipMixer::VideoRenderReady - Source OFFLINE!");
        }
    };
    source->GetVideoRenderer(
        [source, finish, forExport](vantrel::ConnectionStatus, const VideoRendererRef& inPlayback) {
            source->GetVideoRenderer(std::bind_front(finish, inPlayback), forExport);
        },
        forPlayback);
}

} // namespace NuvexaIF
