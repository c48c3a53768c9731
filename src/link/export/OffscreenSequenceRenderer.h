#pragma once

#include "engine/ColorTable.h"
#include "libs/mediatypes/Time.h"
#include "link/export/ExportSpanQueue.h"
#include "link/export/FrameCompletion.h"

namespace NuvexaIF {

class NXInterpolator;
class NXSequence;
class NXSequencePlayerPacket;
class NXSurface;

// Draws a sequence's frames into shared blocks, with no window. The clips of several frames are decoded at once, while
// the surfaces' thread draws the frames that are complete.
class OffscreenSequenceRenderer : public std::enable_shared_from_this<OffscreenSequenceRenderer> {
public:
    explicit OffscreenSequenceRenderer(const std::shared_ptr<NXSequence>& inSequence);
    ~OffscreenSequenceRenderer();

    // The frame that is showing at inTime, as 8-bit BGRA. This and inDone run on the render thread.
    void RenderFrame(const tovikmediatypes::RatioTime& inTime, ExportSpanQueue::IsWanted inIsWanted,
                     FrameCompletion inDone);

    // Returns when the draws that any renderer has begun are over.
    static void WaitForDraws();

private:
    struct Frame;

    void OnSpanRendered(const std::shared_ptr<Frame>& inFrame, const RenderSpanRequest& inResult,
                        NXRenderStatus inStatus);
    void PostDraw(std::shared_ptr<Frame> inFrame);
    // Null when the frame could not be drawn.
    std::shared_ptr<VideoFrame> Draw(const NXSequencePlayerPacket& inPacket);

    const std::shared_ptr<NXSequence> mSequence;
    const std::shared_ptr<ExportSpanQueue> mSpans;
    const std::unique_ptr<NXSurface> mSurface;
    const uint32_t mFieldType; // The sequence's, passed on to the frames.

    // The sequence's look may arrive after the first frames were asked for. Touched only while drawing.
    ColorTableRef mLook;
    std::shared_ptr<NXInterpolator> mInterpolator;
};

} // namespace NuvexaIF
