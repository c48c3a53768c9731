// A sequence's render sessions, and when it is ready to play.
#include "model/sequence/NXSequence.h"

#include "engine/Conversions.h"
#include "libs/core/Trace.h"
#include "libs/core/WeakBind.h"
#include "model/base/BoundPlayer.h"
#include "model/base/ClipRenderOptions.h"
#include "model/base/SequenceThread.h"
#include "model/sequence/NXClipMediaCache.h"

namespace NuvexaIF {

namespace {

constexpr char kCategory[] = "NXSequence";

} // namespace

std::shared_ptr<ClipAudioRenderOptions> NXSequence::CreateClipAudioRenderOptions() const
{
    vantrel::AudioRenderOptions options;
    options.SetSampleRate(GetAudioSampleRate());
    options.SetAudioChannelLayout(ConvertFromNXChannelLayout(mSourceInfo.channelLayout));
    options.SetRenderQuality(tovikmediatypes::RenderQuality::kLow);
    return ClipAudioRenderOptions::Create(options);
}

std::shared_ptr<ClipVideoRenderOptions> NXSequence::CreateClipVideoRenderOptions() const
{
    vantrel::VideoRenderOptions options;
    options.SetPixelFormats({tovikmediatypes::kPixelFormat_BGRA_4444_8u});
    options.SetRenderQuality(tovikmediatypes::RenderQuality::kLow);
    options.SetBounds(GetWidth(), GetHeight());
    options.SetTimeStep(GetVideoFrameDurationRatio());
    return ClipVideoRenderOptions::Create(options);
}

std::shared_ptr<SequenceRenderSession>
NXSequence::CreateAudioRenderSession(std::shared_ptr<ClipAudioRenderOptions> inOptions, std::uint64_t inBufferUnit)
{
    return GetPlaybackFactory().CreateAudioRenderSession(SharedAs<NXSequence>(), std::move(inOptions), inBufferUnit);
}

std::shared_ptr<SequenceRenderSession>
NXSequence::CreateVideoRenderSession(std::shared_ptr<ClipVideoRenderOptions> inOptions)
{
    return GetPlaybackFactory().CreateVideoRenderSession(SharedAs<NXSequence>(), std::move(inOptions));
}

std::shared_ptr<SequenceRenderSession>
NXSequence::SetupPlaybackAudioRenderSession(RenderSessionReady inReady,
                                            std::shared_ptr<ClipAudioRenderOptions> inOptions)
{
    const auto session = CreateAudioRenderSession(inOptions, inOptions->GetBufferUnitSize());
    mAudioRenderSession.Exchange(session);
    if (inReady)
        inReady(kNXSuccess);
    return session;
}

std::shared_ptr<SequenceRenderSession>
NXSequence::SetupPlaybackVideoRenderSession(RenderSessionReady inReady,
                                            std::shared_ptr<ClipVideoRenderOptions> inOptions)
{
    const auto session = CreateVideoRenderSession(std::move(inOptions));
    mVideoRenderSession.Exchange(session);
    if (inReady)
        inReady(kNXSuccess);
    return session;
}

// The sessions own the sequence, so it could never end while it kept them.
void NXSequence::Close()
{
    mAudioRenderSession.Exchange(nullptr);
    mVideoRenderSession.Exchange(nullptr);
}

std::shared_ptr<tovikplayer::Player> NXSequence::CreatePlayer(bool inNoVideo)
{
    return GetPlaybackFactory().CreateSequencePlayer(SharedAs<NXSequence>(), inNoVideo);
}

void NXSequence::SetupRenderers(const NXPlayerOptions* inOptions, const NXRect&,
                                const tovikmediatypes::RatioTime& inPosition)
{
    if (inOptions)
        SetupPlayerVideoRenderOptions();
    SetupAudioRenderOptions(inPosition);
}

void NXSequence::SetupPlayerVideoRenderOptions()
{
    TOVIK_TRACE(kCategory, 6, "SetupPlayerVideoRenderOptions");
    SetupPlaybackVideoRenderSession(tovikcore::WeakBind(&NXSequence::VideoRenderersReady, WeakAs<NXSequence>()),
                                    CreateClipVideoRenderOptions());
}

void NXSequence::SetupAudioRenderOptions(const tovikmediatypes::RatioTime& inPosition)
{
    TOVIK_TRACE(kCategory, 6, "SetupAudioRenderOptions: ", inPosition.numerator(), " , ", inPosition.denominator());
    SetupPlaybackAudioRenderSession(tovikcore::WeakBind(&NXSequence::AudioRenderSessionReady, WeakAs<NXSequence>()),
                                    CreateClipAudioRenderOptions());
}

void NXSequence::OpenFirstCacheWindow(double inSeconds, tovikmediatypes::Ticks inLoopEnd)
{
    mVideoSessionReady = false;
    mMediaCache->SetInitialCacheWindow(inSeconds, inLoopEnd, WeakAs<NXSequence>());
}

void NXSequence::VideoRenderSessionReady(NXStatusEnum inStatus)
{
    TOVIK_TRACE(kCategory, 6, "VideoRenderSessionReady:", inStatus);
    mVideoSessionReady = true;
    if (inStatus == kNXSuccess)
        NotifyPlayerWhenReady(false);
    else if (const auto player = GetPlayer())
        PostToSequenceThread(tovikcore::WeakBind(&BoundPlayer::NotifyBinding, player, inStatus));
}

void NXSequence::VideoRenderersReady(NXStatusEnum inStatus)
{
    TOVIK_TRACE(kCategory, 6, "VideoRenderSessionReady:", inStatus);
    mVideoReady = true;
    NotifyPlayerWhenReady(false);
}

void NXSequence::AudioRenderSessionReady(NXStatusEnum)
{
    TOVIK_TRACE(kCategory, 6, "AudioRenderSessionReady: ");
    mAudioReady = true;
    NotifyPlayerWhenReady(true);
}

void NXSequence::NotifyPlayerWhenReady(bool inForce)
{
    if (GetPlayer() && RendersReady())
        PostNotifyPlayerIfReady(inForce);
}

bool NXSequence::RendersReady() const
{
    const auto player = GetPlayer();
    const bool showsVideo = !player || !player->IsAudioOnly();
    TOVIK_TRACE(kCategory, 6, "RendersReady (hasVideo, video,audio): (", showsVideo, ",", mVideoReady.load(), ",",
                mAudioReady.load(), ")");
    const bool awaitsVideo = showsVideo && mSourceInfo.hasVideo && !mVideoReady;
    const bool awaitsAudio = mSourceInfo.hasAudio && !mAudioReady;
    return mVideoSessionReady && !awaitsVideo && !awaitsAudio;
}

} // namespace NuvexaIF
