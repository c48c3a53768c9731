/*
 * Renders a clip's pictures, ahead of time for playback and one at a time for stills.
 * ClipVideoSource requests the frames of a run by their start times and puts the answers into ring
 * slots, while RenderFrame goes straight to the still renderer and hands its answer to the caller.
 * Both turn a block into a picture with ClipFrameData::Create, where null stands for a failed
 * render, and both tell of missing data first.
 */
#include "libs/player/ClipVideoStream.h"

namespace tovikplayer {
namespace {

using processcoordination::BinaryReference;
using tovikcore::Guid;
using tovikmediatypes::RatioTime;
using tovikmediatypes::VideoFrameHeader;

// Half a second of frames rides out a slow key frame; the bounds keep the memory of large pictures in check.
size_t GetRingSize(const RatioTime& inFrameDuration)
{
    constexpr int64_t kFewestFrames = 4;
    constexpr int64_t kMostFrames = 30;
    // Whole numbers throughout: a frame of 1001/30000 s gives 29 frames per second and a ring of
    // 14. At 5 per second the half is 2, raised to 4, and at 120 it is 60, cut to 30.
    const int64_t framesPerSecond = inFrameDuration.denominator() / inFrameDuration.numerator();
    return static_cast<size_t>(std::clamp(framesPerSecond / 2, kFewestFrames, kMostFrames));
}

// A rendered block, mapped for as long as anybody shows it.
class ClipFrameData final : public VideoFrameData {
public:
    // Null unless the block holds a whole frame.
    static std::shared_ptr<VideoFrameData> Create(std::shared_ptr<BinaryReference> inBlock)
    {
        // The size is checked twice: here, so that the header can be read at all, and below
        // against what the header says of the picture.
        if (!inBlock || inBlock->GetSize() < sizeof(VideoFrameHeader))
            return nullptr;
        const auto frame = std::make_shared<ClipFrameData>(std::move(inBlock));
        const VideoFrameHeader* header = frame->GetFrameHeader();
        return header && header->FitsBlock(frame->mBlock->GetSize()) ? frame : nullptr;
    }

    // make_shared needs this to be public. Frames are made through Create, whose checks
    // GetFrameData relies on when it uses the header without a test.
    explicit ClipFrameData(std::shared_ptr<BinaryReference> inBlock) : mBlock(std::move(inBlock)), mData(*mBlock) {}

    const VideoFrameHeader* GetFrameHeader() const override { return mData.Get<const VideoFrameHeader>(); }
    const uint8_t* GetFrameData() const override { return GetFrameHeader()->GetPixels(); }

private:
    // Must stay declared before mData, which maps this block. Members are destroyed in reverse
    // order, so the mapping ends before the block is let go.
    const std::shared_ptr<BinaryReference> mBlock;
    const processcoordination::ScopedBinaryData mData;
};

class ClipVideoSource final : public VideoPrefetchSource {
public:
    ClipVideoSource(std::shared_ptr<vantrel::VideoRenderer> inRenderer, const RatioTime& inFrameDuration,
                    DataMissingCallback inOnDataMissing)
        : PrefetchSource(inFrameDuration.numerator(), GetRingSize(inFrameDuration)), mRenderer(std::move(inRenderer)),
          mFrameDuration(inFrameDuration), mOnDataMissing(std::move(inOnDataMissing))
    {}
    // Not left to the base class, whose destructor runs when mRenderer and this CancelRender no
    // longer exist.
    ~ClipVideoSource() override { CancelFrames(false); }

    int64_t GetNextFrame(VideoFrame*& outFrame) override
    {
        outFrame = &BeginFrame();
        // Multiplying the exact ratio keeps long clips from drifting: at 1001/30000 s a frame,
        // frame 30 starts at exactly 1.001 s.
        mRenderer->RenderVideo(tovikcore::WeakBind(&ClipVideoSource::OnRendered, WeakAs<ClipVideoSource>()),
                               outFrame->mRequest, mFrameDuration * outFrame->mFrameNumber);
        return outFrame->mFrameNumber;
    }

private:
    void CancelRender(const Guid& inRequest) override { mRenderer->CancelVideoRender(inRequest); }

    void OnRendered(const Guid& inRequest, const std::shared_ptr<BinaryReference>& inBlock, int inResult)
    {
        // Before the failure counts, so that the news comes ahead of what the failures lead to.
        if (inResult == processcoordination::kResultDataMissing && mOnDataMissing)
            mOnDataMissing();
        UpdateFrame(inRequest, [&](VideoFrame& ioFrame) {
            // The picture goes in before FrameReady hands the slot to the queue. A failed render
            // is handed over too, with null data.
            ioFrame.mFrameData = ClipFrameData::Create(inBlock);
            FrameReady(ioFrame, ioFrame.mFrameData != nullptr);
        });
    }

    const std::shared_ptr<vantrel::VideoRenderer> mRenderer;
    const RatioTime mFrameDuration;
    const DataMissingCallback mOnDataMissing;
};

} // namespace

// The base class is initialised before the members, so the callback is copied for the source and
// only then moved into mOnDataMissing.
ClipVideoStream::ClipVideoStream(std::shared_ptr<vantrel::VideoRenderer> inPlaybackRenderer,
                                 std::shared_ptr<vantrel::VideoRenderer> inStillRenderer,
                                 const RatioTime& inFrameDuration, const RatioTime& inDuration,
                                 DataMissingCallback inOnDataMissing)
    : VideoPlaybackStream(
          inFrameDuration,
          std::make_shared<ClipVideoSource>(std::move(inPlaybackRenderer), inFrameDuration, inOnDataMissing),
          inDuration),
      mStillRenderer(std::move(inStillRenderer)), mFrameDuration(inFrameDuration),
      mOnDataMissing(std::move(inOnDataMissing))
{}

void ClipVideoStream::RenderFrame(int64_t inFrame, RenderCompletion inCompletion)
{
    // Captures copies and not the stream, so the answer can still be delivered after the stream
    // has been released.
    auto onRendered = [completion = std::move(inCompletion), onDataMissing = mOnDataMissing](
                          const Guid&, std::shared_ptr<BinaryReference> inBlock, int inResult) {
        if (inResult == processcoordination::kResultDataMissing && onDataMissing)
            onDataMissing();
        completion({ClipFrameData::Create(std::move(inBlock))});
    };
    mStillRenderer->RenderVideo(std::move(onRendered), Guid::CreateUnique(), mFrameDuration * inFrame);
}

} // namespace tovikplayer
