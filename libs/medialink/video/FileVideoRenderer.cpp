#include "libs/medialink/video/FileVideoRenderer.h"

#include "libs/core/ScopeExit.h"

#include <algorithm>

namespace vantrel {

FileVideoRenderer::FileVideoRenderer(std::shared_ptr<const MediaFile> inMedia, VideoRenderOptions inOptions)
    : mMedia(std::move(inMedia)), mOptions(std::move(inOptions))
{}

void FileVideoRenderer::RenderVideo(RenderCompletion inCompletion, const tovikcore::Guid& inRender,
                                    const tovikmediatypes::RatioTime& inTime)
{
    // Past the end, the last frame holds. A time half a frame before the end asks for it even where pictures follow
    // that the clip does not show, as in a file that was cut short.
    const tovikmediatypes::Ticks last =
        std::max<tovikmediatypes::Ticks>(0, mMedia->duration - mMedia->video->frameDuration / 2);
    const auto time = std::clamp<tovikmediatypes::Ticks>(tovikmediatypes::RatioTimeToTicks(inTime), 0, last);
    mQueue.Add(inRender, std::move(inCompletion),
               [self = shared_from_this(), time](RenderJob& ioJob) { return self->Render(ioJob, time); });
}

void FileVideoRenderer::ReleaseDecoder()
{
    mQueue.Post([self = shared_from_this()] { self->mPipeline.reset(); });
}

std::shared_ptr<FileVideoRenderer::Block> FileVideoRenderer::Render(RenderJob& ioJob, tovikmediatypes::Ticks inTime)
{
    if (!mPipeline)
        mPipeline.emplace(*mMedia, mOptions);
    // There is no telling where a failure left the reader.
    tovikcore::ScopeExit startAfresh([this] { mPipeline.reset(); });
    const FrameReader::TimedFrame* found = mPipeline->reader.GetFrame(inTime, ioJob.GetCancelFlag());
    startAfresh.Dismiss();
    NoteDecoderUse(shared_from_this(), mMedia->video->decodedFrameSize);
    if (!found)
        return nullptr;

    std::shared_ptr<Block> block = mPipeline->lastBlock.lock();
    if (!block || found->timestamp != mPipeline->lastTimestamp || ioJob.IsForPeer()) {
        block = ioJob.AllocateBlock(mPipeline->converter.GetBlockSize());
        mPipeline->converter.Convert(*found->frame, processcoordination::ScopedBinaryData(*block).Get());
        mPipeline->lastBlock = block;
        mPipeline->lastTimestamp = found->timestamp;
    }
    return block;
}

} // namespace vantrel
