#pragma once

#include "libs/core/File.h"
#include "libs/medialink/RenderCompletion.h"
#include "model/base/NXBaseSequence.h"
#include "model/clip/PlayerVideoRenderOptions.h"
#include "model/clip/PreparedMedia.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace vantrel {
class Source;
}

namespace NuvexaIF {

class ClipFrameRequests;
class ClipPlayback;
class ClipTransitions;
class NXStillFrame;

// One media file, one still image or one picture that the host prepares. It opens once and does not
// change afterwards; until then it describes itself as empty and refuses requests.
class NXClip final : public NXBaseSequence {
public:
    // inCallback hears how the opening ended.
    NXClip(NXResultCallback inCallback, void* inRefcon);
    ~NXClip() override;

    // Both return at once. Without a file server, Open fails on the calling thread.
    void Open(const tovikcore::File& inFile, bool inAudioConform);
    void PrepareMediaAsync(const PrepareMediaAsyncInfo& inInfo);

    // The host's answer to PrepareMediaAsync.
    void ProvidePreparedMedia(const NXFrameDescription* inDescription, const std::uint8_t* inPixels);

    // An open clip has exactly one of the two.
    std::shared_ptr<vantrel::Source> GetSource() const;
    std::shared_ptr<NXStillFrame> GetStillFrame() const;

    // The host's callback for news of the file, such as how far its conforming has come. Silent once the host has
    // given up its handle.
    void SetStatusCallback(NXResultCallback inCallback, void* inRefcon);
    void NotifyStatus(NXStatusEnum inStatus, double inValue) const;

    // Finds the good moments for a cut in the clip's sound.
    void GetClipTransitions(const NXTransitionRequest& inRequest, NXResultCallback inCallback, void* inRefcon,
                            _NXGUID* outId);

    // Needs a source with video.
    PlayerVideoRenderOptions CreatePlayerVideoRenderOptions(const PlayerVideoTarget& inTarget);

    // Renders one frame for export. inDone runs once, and never inside this call.
    void RenderVideoFrame(const tovikcore::Guid& inRequestId, const tovikmediatypes::RatioTime& inTime,
                          const vantrel::VideoRenderOptions& inOptions, vantrel::RenderCompletion inDone);

    void GetSourceInfo(NXSourceInfo& outInfo) const override;
    void GetXMP(NXResultCallback inCallback, void* inRefcon, _NXGUID* outId) override;
    void GetClipFrameData(const _NXGetFrameOptions& inOptions, _NXGUID* outId, NXResultCallback inCallback,
                          void* inRefcon) override;
    void RenderVideo(const NXRenderVideoRequest& inRequest, NXResultCallback inCallback, void* inRefcon) override;
    void CancelVideoRender(const tovikcore::Guid& inRequestId) override;
    void FitClipToRect(NXRect& ioRect) const override;
    std::int32_t GetClipPixelProperties(NXPixelProperties* outProperties, std::int32_t inMaxCount) const override;
    void Close() override;
    tovikmediatypes::Ticks GetAudioSampleRate() const override;
    tovikmediatypes::Ticks GetVideoFrameRate() const override;
    tovikmediatypes::RatioTime GetDuration() const override;
    std::int32_t GetWidth() const override;
    std::int32_t GetHeight() const override;
    bool IsValid() const override;
    void SetupRenderers(const NXPlayerOptions* inOptions, const NXRect& inView,
                        const tovikmediatypes::RatioTime& inPosition) override;
    bool RendersReady() const override;
    std::shared_ptr<tovikplayer::Player> CreatePlayer(bool inNoVideo) override;
    std::int32_t GetDownsampleFactor() const override;
    bool IsHorizontalDownsampleOnly() const override;

private:
    void OpenStillImage(const tovikcore::File& inFile);
    void OpenLinkedFile(const tovikcore::File& inFile, bool inAudioConform);
    void OnSourceOpened(std::shared_ptr<vantrel::Source> inSource, int inError, std::u16string inErrorText);
    void OnStillImageLoaded(std::shared_ptr<NXStillFrame> inFrame);

    // Makes the clip open, unless it already is.
    void Adopt(std::shared_ptr<vantrel::Source> inSource, std::shared_ptr<NXStillFrame> inStill,
               const NXSourceInfo& inInfo);
    const NXSourceInfo& GetInfo() const;
    std::shared_ptr<ClipPlayback> GetPlayback() const;
    void ReplacePlayback(std::shared_ptr<ClipPlayback> inPlayback);

    // Written once, with mSourceInfo, before mIsOpen is set; read without a lock after that.
    std::shared_ptr<vantrel::Source> mSource;
    std::shared_ptr<NXStillFrame> mStillFrame;
    std::atomic<bool> mIsOpen = false;

    const std::unique_ptr<ClipFrameRequests> mFrameRequests;
    const std::shared_ptr<ClipTransitions> mTransitions;

    // Of the playback options chosen last, for a player or for a sequence.
    std::atomic<std::int32_t> mDownsampleFactor = 1;
    std::atomic<bool> mHorizontalDownsampleOnly = false;

    // Guards the rest, and is never held while calling out.
    mutable std::mutex mMutex;
    NXResultCallback mStatusCallback = nullptr;
    void* mStatusRefcon = nullptr;
    std::shared_ptr<ClipPlayback> mPlayback;
};

} // namespace NuvexaIF
