/*
 * Presents a probed media file as a source. The constructor works out the whole SourceInfo once,
 * and the members stay const after that, so requests read shared state without changing it. Each
 * request builds its renderer, or copies its data, first and hands only the call of the completion
 * to the background. A kind of media that the file lacks is answered there as well, as offline
 * with a null renderer.
 */
#include "libs/medialink/file/FileSource.h"

#include "libs/core/Text.h"
#include "libs/medialink/audio/FileAudioRenderer.h"
#include "libs/medialink/video/FileVideoRenderer.h"

namespace vantrel {
namespace {

using namespace tovikmediatypes;

// Players time a silent source by its sample rate all the same.
constexpr int kSampleRateWithoutAudio = 48'000;

void DescribePicture(const VideoTrack& inVideo, SourceInfo& outInfo)
{
    outInfo.hasVideo = true;
    outInfo.frameSize = {0, 0, inVideo.width, inVideo.height};
    outInfo.pixelAspectRatio = inVideo.pixelAspectRatio;
    outInfo.videoFrameDuration = inVideo.frameDuration;
    outInfo.pixelFormats = {inVideo.nativeFormat};
    outInfo.fieldType = outInfo.nativeFieldType = inVideo.fieldType;
    if (inVideo.hasAlpha)
        outInfo.alphaChannelType = AlphaChannelType::kStraight;
}

SourceInfo Describe(const MediaFile& inMedia)
{
    const LocalFile& file = inMedia.file;
    SourceInfo info;
    info.parentProjectFile = file.GetPath();
    info.name = file.GetPath().FullPath();
    info.id = tovikcore::Guid::CreateUnique();
    // The bars keep neighbouring values apart: size 12 with time 3 gives 12|3, which size 1 with
    // time 23 cannot give.
    info.initialContentState = tovikcore::Guid::CreateFromContent(
        tovikcore::Concat(info.name, '|', file.GetOpenedSize(), '|', file.GetModificationTime()));
    info.duration = TimeToRatioTime(inMedia.duration);
    info.isMedia = true;
    info.isDropFrame = false;
    // These defaults have to be set before DescribePicture, which replaces the field types and,
    // for a picture with alpha, the alpha type.
    info.alphaChannelType = AlphaChannelType::kNone;
    info.fieldType = info.nativeFieldType = FieldType::kProgressive;
    if (inMedia.video)
        DescribePicture(*inMedia.video, info);

    info.hasAudio = inMedia.audio.has_value();
    // One sample counts as one frame at the sample rate, so at 48,000 this is the ticks in
    // 1/48,000 of a second.
    info.audioSampleDuration =
        FrameRate::PerSecond(inMedia.audio ? inMedia.audio->sampleRate : kSampleRateWithoutAudio).ticksPerFrame;
    if (inMedia.audio)
        info.audioChannelLayout = inMedia.audio->channels;
    return info;
}

template <typename Completion, typename Renderer>
void AnswerLater(Completion inCompletion, std::shared_ptr<Renderer> inRenderer)
{
    RunInBackground([completion = std::move(inCompletion), renderer = std::move(inRenderer)] {
        completion(renderer ? ConnectionStatus::kConnected : ConnectionStatus::kOffline, renderer);
    });
}

} // namespace

// Describe reads mMedia, not inMedia, which has been moved from by then. This relies on mMedia
// being declared before mInfo, and on the file not being null.
FileSource::FileSource(std::shared_ptr<const MediaFile> inMedia, std::shared_ptr<AudioIndex> inAudioIndex)
    : mMedia(std::move(inMedia)), mAudioIndex(std::move(inAudioIndex)), mInfo(Describe(*mMedia))
{}

void FileSource::GetVideoRenderer(VideoRendererCompletion inCompletion, const VideoRenderOptions& inOptions)
{
    AnswerLater(std::move(inCompletion),
                mMedia->video ? std::make_shared<FileVideoRenderer>(mMedia, inOptions) : nullptr);
}

void FileSource::GetAudioRenderer(AudioRendererCompletion inCompletion, const AudioRenderOptions& inOptions,
                                  const RatioTime& inStartTime, uint32_t inBlockSize)
{
    // Offline is the answer both without an index and where Create gives null.
    AnswerLater(std::move(inCompletion),
                mAudioIndex ? FileAudioRenderer::Create(mAudioIndex, inOptions, inStartTime, inBlockSize) : nullptr);
}

void FileSource::RenderXMP(const RatioTime&, const RatioTime&, XMPCompletion inCompletion)
{
    // Captures the completion and xmp but not this, so the answer does not need the source to live
    // on. The range is ignored: any times get the same xmp.
    RunInBackground(
        [completion = std::move(inCompletion), xmp = mMedia->xmp] { completion(ConnectionStatus::kConnected, xmp); });
}

} // namespace vantrel
