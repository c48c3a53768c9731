#pragma once

#include "libs/medialink/VideoRenderer.h"
#include "libs/medialink/file/RenderQueue.h"
#include "libs/medialink/video/FrameConverter.h"
#include "libs/medialink/video/FrameReader.h"
#include "libs/medialink/video/IdleDecoders.h"

namespace vantrel {

// Renders the frames of a media file.
class FileVideoRenderer final : public VideoRenderer,
                                public DecoderHolder,
                                public std::enable_shared_from_this<FileVideoRenderer> {
public:
    FileVideoRenderer(std::shared_ptr<const MediaFile> inMedia, VideoRenderOptions inOptions);

    void RenderVideo(RenderCompletion inCompletion, const tovikcore::Guid& inRender,
                     const tovikmediatypes::RatioTime& inTime) override;
    void CancelVideoRender(const tovikcore::Guid& inRender) override { mQueue.Cancel(inRender); }
    void ReleaseDecoder() override;

private:
    using Block = processcoordination::BinaryReference;

    struct Pipeline {
        Pipeline(const MediaFile& inMedia, const VideoRenderOptions& inOptions)
            : converter(*inMedia.video, inOptions), reader(inMedia, inOptions.GetMostDecoderThreads())
        {}

        DecoderMemoryReturn memoryReturn;
        FrameConverter converter;
        FrameReader reader;
        // A frame that holds is handed out again for as long as somebody has it.
        int64_t lastTimestamp = 0;
        std::weak_ptr<Block> lastBlock;
    };

    std::shared_ptr<Block> Render(RenderJob& ioJob, tovikmediatypes::Ticks inTime);

    const std::shared_ptr<const MediaFile> mMedia;
    const VideoRenderOptions mOptions;
    RenderQueue mQueue;
    std::optional<Pipeline> mPipeline; // made on first use; only the queue's tasks touch it
};

} // namespace vantrel
