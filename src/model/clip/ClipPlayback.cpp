#include "model/clip/ClipPlayback.h"

#include "engine/NuvexaIF.h"
#include "libs/core/WeakBind.h"
#include "libs/medialink/Source.h"
#include "model/base/ClipRenderOptions.h"
#include "model/clip/NXClip.h"
#include "model/sequence/ClipEntry.h"
#include "model/sequence/NXSequence.h"
#include "model/sequence/NXTrack.h"

#include <cmath>

namespace NuvexaIF {
namespace {

// It keeps a sequence's two channels, to which the renderer mixes whatever the clip has.
std::shared_ptr<NXSequence> CreateAudioOnlySequence(NXClip& inClip)
{
    constexpr std::int64_t kTimescale = 48'000;
    constexpr float kFullVolume[] = {1.0f};

    ClipPlacement placement;
    placement.out = {std::llround(boost::rational_cast<double>(inClip.GetDuration()) * kTimescale), kTimescale};
    placement.AddKeyframe(kNXKeyframeVolume, Time64{}, kFullVolume);
    NXLayerProperties properties;
    properties.SetDefaults();

    const auto sequence = std::make_shared<NXSequence>();
    sequence->SetAudioSampleDuration(inClip.GetCachedSourceInfo().audioSampleDuration);
    sequence->NewTrack("0")->AddClip(inClip.shared_from_this(), placement, properties, ClipEntryKind::kAudio, false);
    sequence->SetupPlaybackVideoRenderSession({}, sequence->CreateClipVideoRenderOptions());
    return sequence;
}

} // namespace

ClipPlayback::ClipPlayback(NXClip& inClip)
    : mClip(inClip.WeakAs<NXClip>()),
      mAudioOnlySequence(inClip.GetCachedSourceInfo().hasVideo ? nullptr : CreateAudioOnlySequence(inClip)),
      mSources{.frameDuration = inClip.GetVideoFrameRate(), .duration = inClip.GetDuration()}
{}

ClipPlayback::~ClipPlayback()
{
    // Its render sessions hold it.
    if (mAudioOnlySequence)
        mAudioOnlySequence->Close();
}

template <typename Renderer>
auto ClipPlayback::Expect(std::shared_ptr<Renderer> ClipPlayerSources::*inPlace, const char* inOfflineText)
{
    const std::lock_guard lock(mMutex);
    ++mPendingSteps;
    return tovikcore::WeakBind(
        [=](ClipPlayback& ioSelf, vantrel::ConnectionStatus inStatus, const std::shared_ptr<Renderer>& inRenderer) {
            if (inStatus == vantrel::ConnectionStatus::kOffline)
                return ioSelf.OnSourceOffline(inOfflineText);
            {
                const std::lock_guard placeLock(ioSelf.mMutex);
                ioSelf.mSources.*inPlace = inRenderer;
            }
            ioSelf.OnStepDone();
        },
        weak_from_this());
}

void ClipPlayback::Start(NXClip& inClip, const std::optional<PlayerVideoRenderOptions>& inVideo,
                         const tovikmediatypes::RatioTime& inPosition)
{
    const auto source = inClip.GetSource();
    if (inVideo) {
        constexpr char kOffline[] = "RendererOpenedVideo Source - Source OFFLINE!";
        source->GetVideoRenderer(Expect(&ClipPlayerSources::bgraVideoRenderer, kOffline), inVideo->bgra);
        source->GetVideoRenderer(Expect(&ClipPlayerSources::nativeVideoRenderer, kOffline), inVideo->native);
    }
    if (source) {
        vantrel::AudioRenderOptions options;
        options.SetSampleRate(source->GetAudioSampleRate());
        options.SetAudioChannelLayout(source->GetAudioChannelLayout());
        options.SetRenderQuality(tovikmediatypes::RenderQuality::kLow);
        {
            const std::lock_guard lock(mMutex);
            mSources.audioOptions = options;
        }
        if (source->HasAudio()) {
            source->GetAudioRenderer(Expect(&ClipPlayerSources::audioRenderer, "RendererOpenedAudio - Source OFFLINE!"),
                                     options, inPosition, ClipAudioRenderOptions(options).GetBufferUnitSize());
        }
    }
    OnStepDone();
}

bool ClipPlayback::IsReady() const
{
    const std::lock_guard lock(mMutex);
    return mPendingSteps == 0;
}

std::shared_ptr<tovikplayer::Player> ClipPlayback::CreatePlayer(bool inNoVideo) const
{
    if (mAudioOnlySequence)
        return GetPlaybackFactory().CreateSequencePlayer(mAudioOnlySequence, inNoVideo);

    std::unique_lock lock(mMutex);
    ClipPlayerSources sources = mSources;
    lock.unlock();
    // The file has lost what it held when it was opened: to the host that is as if the source had gone offline.
    sources.onDataMissing = [weakClip = mClip] {
        if (const auto clip = weakClip.lock())
            clip->NotifyPlayerStatus(kNXOffline);
    };
    return GetPlaybackFactory().CreateClipPlayer(sources);
}

void ClipPlayback::OnStepDone()
{
    std::unique_lock lock(mMutex);
    const bool isReady = --mPendingSteps == 0;
    lock.unlock();
    if (const auto clip = isReady ? mClip.lock() : nullptr)
        clip->PostNotifyPlayerIfReady(false);
}

void ClipPlayback::OnSourceOffline(const char* inText) const
{
    NuvexaIF::PostStatusText(inText);
    if (const auto clip = mClip.lock())
        clip->NotifyPlayerStatus(kNXOffline);
}

} // namespace NuvexaIF
