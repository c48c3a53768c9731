/*
 * Answers questions about a clip and passes its work on: frames to mFrameRequests, transition
 * points to mTransitions, playing to a ClipPlayback. The descriptive getters go through mIsOpen
 * and show an empty clip until the opening has set it. SetupRenderers creates the playback that
 * RendersReady and CreatePlayer look for, so it has to come before them. mMutex guards the status
 * callback and the playback pointer, which are copied out and used after it is released.
 */
#include "model/clip/NXClip.h"

#include "engine/CallbackGate.h"
#include "engine/Conversions.h"
#include "libs/medialink/Source.h"
#include "model/base/FitToRect.h"
#include "model/base/Operations.h"
#include "model/clip/ClipArchive.h"
#include "model/clip/ClipFrameRequests.h"
#include "model/clip/ClipPlayback.h"
#include "model/clip/ClipTransitions.h"

#include <algorithm>
#include <utility>

namespace NuvexaIF {

using tovikmediatypes::RatioTime;
using tovikmediatypes::Ticks;

NXClip::NXClip(NXResultCallback inCallback, void* inRefcon)
    : NXBaseSequence(Kind::kClip, inCallback, inRefcon), mFrameRequests(std::make_unique<ClipFrameRequests>(*this)),
      mTransitions(std::make_shared<ClipTransitions>())
{}

NXClip::~NXClip()
{
    // Called for every clip, although OnSourceOpened adds only those that got a source.
    RemoveFromClipArchive(*this);
}

// Stops work without making the clip unopened: mIsOpen stays set, so the source and the
// description can still be read afterwards.
void NXClip::Close()
{
    mTransitions->Cancel();

    // The wrapper sequence of a clip without a picture holds the clip.
    if (!GetInfo().hasVideo)
        ReplacePlayback(nullptr);
}

bool NXClip::IsValid() const
{
    return mIsOpen;
}

std::shared_ptr<vantrel::Source> NXClip::GetSource() const
{
    // The flag is read before the pointer, and Adopt writes them in the opposite order, so a true
    // flag means that mSource is complete. For an open still image the result is null as well.
    return mIsOpen ? mSource : nullptr;
}

std::shared_ptr<NXStillFrame> NXClip::GetStillFrame() const
{
    return mIsOpen ? mStillFrame : nullptr;
}

const NXSourceInfo& NXClip::GetInfo() const
{
    // Static, because a reference to it is returned and has to outlive the call.
    static constexpr NXSourceInfo kNothing{};
    return mIsOpen ? mSourceInfo : kNothing;
}

void NXClip::GetSourceInfo(NXSourceInfo& outInfo) const
{
    // Until the clip is open, outInfo keeps whatever the caller had in it.
    if (mIsOpen)
        outInfo = mSourceInfo;
}

// The length of one sample in ticks, not a number of samples per second.
Ticks NXClip::GetAudioSampleRate() const
{
    return ConvertTimeToTicks(GetInfo().audioSampleDuration);
}

// Likewise the length of one frame. A still image reports that of 30 frames per second.
Ticks NXClip::GetVideoFrameRate() const
{
    return ConvertTimeToTicks(GetInfo().videoFrameDuration);
}

RatioTime NXClip::GetDuration() const
{
    return ConvertFromTime64(GetInfo().duration);
}

std::int32_t NXClip::GetWidth() const
{
    return GetInfo().bounds.right;
}

std::int32_t NXClip::GetHeight() const
{
    return GetInfo().bounds.bottom;
}

void NXClip::FitClipToRect(NXRect& ioRect) const
{
    const double pixelAspect = ConvertFromNXPixelAspectRatio(GetInfo().pixelAspectRatio).AsDouble();
    ioRect = FitPictureToRect(ioRect, GetWidth(), GetHeight(), pixelAspect);
}

std::int32_t NXClip::GetClipPixelProperties(NXPixelProperties* outProperties, std::int32_t inMaxCount) const
{
    const auto source = GetSource();
    if (!source)
        return 0;
    const auto& formats = source->GetNativePixelFormats();
    const auto available = static_cast<std::int32_t>(formats.size());
    // Without an array the caller learns how many entries to make room for.
    if (!outProperties)
        return available;

    // With 3 formats and room for 2, two are written and 2 is returned; a negative room counts as
    // 0.
    const std::int32_t count = std::clamp(inMaxCount, 0, available);
    for (std::int32_t i = 0; i < count; ++i)
        outProperties[i] = ConvertToNXPixelProperties(formats[i].properties);
    return count;
}

void NXClip::GetXMP(NXResultCallback inCallback, void* inRefcon, _NXGUID* outId)
{
    // The operation is begun while the capture is built, before the source is asked, so even an
    // immediate answer has an id to complete. The clip is held weakly and may be gone when the
    // answer comes.
    const auto answer = [weakClip = weak_from_this(), id = BeginOperation(inCallback, inRefcon, outId)](
                            vantrel::ConnectionStatus inStatus, const std::string& inXMP) {
        const NXStatusEnum status = inStatus == vantrel::ConnectionStatus::kConnected ? kNXSuccess : kNXFailure;
        CompleteOperation(weakClip.lock().get(), id, status, {inXMP.c_str(), inXMP.size()});
    };
    // Without a source the same lambda runs directly, turning kOffline into kNXFailure with no
    // text.
    if (const auto source = GetSource())
        source->RenderXMP(RatioTime(0), GetDuration(), answer);
    else
        answer(vantrel::ConnectionStatus::kOffline, {});
}

void NXClip::SetStatusCallback(NXResultCallback inCallback, void* inRefcon)
{
    // Both change under one lock, so NotifyStatus cannot pair one callback with the refcon of
    // another.
    const std::lock_guard lock(mMutex);
    mStatusCallback = inCallback;
    mStatusRefcon = inRefcon;
}

void NXClip::NotifyStatus(NXStatusEnum inStatus, double inValue) const
{
    _NXResult result{.status = inStatus, .objectKind = kNXObjectClip, .object = GetHandle(), .value = inValue};
    // The mutex is not recursive. If it were still held during the callback, a host that calls
    // SetStatusCallback from there would block itself.
    std::unique_lock lock(mMutex);
    const NXResultCallback callback = mStatusCallback;
    result.refcon = mStatusRefcon;
    lock.unlock();
    if (callback)
        GetHostGate().Pass([&] { callback(&result, inStatus); });
}

void NXClip::GetClipFrameData(const _NXGetFrameOptions& inOptions, _NXGUID* outId, NXResultCallback inCallback,
                              void* inRefcon)
{
    mFrameRequests->GetClipFrameData(inOptions, outId, inCallback, inRefcon);
}

void NXClip::RenderVideo(const NXRenderVideoRequest& inRequest, NXResultCallback inCallback, void* inRefcon)
{
    mFrameRequests->RenderVideo(inRequest, inCallback, inRefcon);
}

void NXClip::CancelVideoRender(const tovikcore::Guid& inRequestId)
{
    mFrameRequests->CancelVideoRender(inRequestId);
}

void NXClip::RenderVideoFrame(const tovikcore::Guid& inRequestId, const RatioTime& inTime,
                              const vantrel::VideoRenderOptions& inOptions, vantrel::RenderCompletion inDone)
{
    mFrameRequests->RenderVideoFrame(inRequestId, inTime, inOptions, std::move(inDone));
}

void NXClip::GetClipTransitions(const NXTransitionRequest& inRequest, NXResultCallback inCallback, void* inRefcon,
                                _NXGUID* outId)
{
    // A null preset has to be replaced here, since a std::string cannot be built from a null
    // pointer.
    mTransitions->Request(*this, inRequest.preset ? inRequest.preset : "", BeginOperation(inCallback, inRefcon, outId));
}

PlayerVideoRenderOptions NXClip::CreatePlayerVideoRenderOptions(const PlayerVideoTarget& inTarget)
{
    PlayerVideoRenderOptions options = ChoosePlayerVideoRenderOptions(GetSource()->GetSourceInfo(), inTarget);
    mDownsampleFactor = options.downsampleY;
    mHorizontalDownsampleOnly = options.horizontalDownsampleOnly;
    return options;
}

void NXClip::SetupRenderers(const NXPlayerOptions* inOptions, const NXRect& inView, const RatioTime& inPosition)
{
    // Reset first, so that a setup without video does not go on reporting the values of the one
    // before.
    mDownsampleFactor = 1;
    mHorizontalDownsampleOnly = false;
    std::optional<PlayerVideoRenderOptions> video;
    // hasVideo alone is not enough: a still image sets it too but has no source, and
    // CreatePlayerVideoRenderOptions dereferences the source.
    if (inOptions && GetSource() && GetInfo().hasVideo)
        video = CreatePlayerVideoRenderOptions({inView, PlayerUsesSoftwareDevice(), inOptions->fullResolution != 0});

    const auto playback = std::make_shared<ClipPlayback>(*this);
    // Installed before Start, so that GetPlayback finds the new playback if starting leads back to
    // the clip. The local pointer keeps it alive should another setup replace it meanwhile.
    ReplacePlayback(playback);
    playback->Start(*this, video, inPosition);
}

bool NXClip::RendersReady() const
{
    const auto playback = GetPlayback();
    return playback && playback->IsReady();
}

std::shared_ptr<tovikplayer::Player> NXClip::CreatePlayer(bool inNoVideo)
{
    const auto playback = GetPlayback();
    return playback ? playback->CreatePlayer(inNoVideo) : nullptr;
}

std::int32_t NXClip::GetDownsampleFactor() const
{
    return mDownsampleFactor;
}

bool NXClip::IsHorizontalDownsampleOnly() const
{
    return mHorizontalDownsampleOnly;
}

std::shared_ptr<ClipPlayback> NXClip::GetPlayback() const
{
    // The copy keeps the playback alive for the caller even if it is replaced right after.
    const std::lock_guard lock(mMutex);
    return mPlayback;
}

void NXClip::ReplacePlayback(std::shared_ptr<ClipPlayback> inPlayback)
{
    std::unique_lock lock(mMutex);
    // The old playback is kept until the function returns, after the unlock. If this was its last
    // reference, its destructor then runs without mMutex and may call the clip.
    const auto previous = std::exchange(mPlayback, std::move(inPlayback));
    lock.unlock();
}

} // namespace NuvexaIF
