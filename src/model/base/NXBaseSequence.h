#pragma once

#include "engine/ColorTable.h"
#include "libs/core/Guid.h"
#include "libs/mediatypes/Time.h"

#include <nuvexaif/Clips.h>
#include <nuvexaif/Players.h>
#include <nuvexaif/Status.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace tovikplayer {
class Player;
}

namespace NuvexaIF {

class BoundPlayer;
class CallbackGate;
class NXInterpolator;

// What stands behind a host's clip handle: a clip or a sequence. Always owned by a shared_ptr.
class NXBaseSequence : public std::enable_shared_from_this<NXBaseSequence> {
public:
    enum class Kind { kClip, kSequence };

    NXBaseSequence(const NXBaseSequence&) = delete;
    NXBaseSequence& operator=(const NXBaseSequence&) = delete;
    virtual ~NXBaseSequence();

    // Requests of the host. outId may be null; it is written before the callback can run.
    virtual void GetSourceInfo(NXSourceInfo& outInfo) const = 0;
    virtual void GetXMP(NXResultCallback inCallback, void* inRefcon, _NXGUID* outId) = 0;
    virtual void GetClipFrameData(const _NXGetFrameOptions& inOptions, _NXGUID* outId, NXResultCallback inCallback,
                                  void* inRefcon) = 0;
    virtual void RenderVideo(const NXRenderVideoRequest& inRequest, NXResultCallback inCallback, void* inRefcon) = 0;
    virtual void CancelVideoRender(const tovikcore::Guid& inRequestId) = 0;
    virtual void FitClipToRect(NXRect& ioRect) const = 0;
    virtual std::int32_t GetClipPixelProperties(NXPixelProperties* outProperties, std::int32_t inMaxCount) const = 0;

    // The host has given up its handle: drops whatever refers back to this object.
    virtual void Close() = 0;

    // The duration of one sample and of one frame; the largest value when there is none.
    virtual tovikmediatypes::Ticks GetAudioSampleRate() const = 0;
    virtual tovikmediatypes::Ticks GetVideoFrameRate() const = 0;

    // In seconds.
    virtual tovikmediatypes::RatioTime GetDuration() const = 0;
    // Of the picture, in pixels; 0 when there is none.
    virtual std::int32_t GetWidth() const = 0;
    virtual std::int32_t GetHeight() const = 0;

    // Whether a player may bind it.
    virtual bool IsValid() const = 0;

    // Starts preparing playback; the bound player hears when RendersReady has become true.
    // inOptions is null for a player without a view.
    virtual void SetupRenderers(const NXPlayerOptions* inOptions, const NXRect& inView,
                                const tovikmediatypes::RatioTime& inPosition) = 0;
    virtual bool RendersReady() const = 0;

    // May answer null.
    virtual std::shared_ptr<tovikplayer::Player> CreatePlayer(bool inNoVideo) = 0;

    // How much playback frames are reduced (1 for not at all), and whether in width only.
    virtual std::int32_t GetDownsampleFactor() const = 0;
    virtual bool IsHorizontalDownsampleOnly() const = 0;

    Kind GetKind() const { return mKind; }
    // The host's handle is the address of this record.
    const BindingHeader* GetHandle() const { return &mHandle; }
    // The object whose handle this is, while it lives; null for a handle of anything else, or of an object that is
    // being destroyed.
    static std::shared_ptr<NXBaseSequence> FindLive(const BindingHeader* inHandle);

    // Names the entry in NXCallbackManager through which the host's open callback can always be reached.
    const tovikcore::Guid& GetObjectId() const { return mObjectId; }

    // A clip's may be read only once it IsValid.
    const NXSourceInfo& GetCachedSourceInfo() const { return mSourceInfo; }

    // The frame duration in seconds, and the duration counted in that ratio's denominator.
    tovikmediatypes::RatioTime GetVideoFrameDurationRatio() const;
    std::int64_t GetDurationInTimescale() const;

    // Ends the open operation: on this thread, or later on the sequence thread. Only the first end counts.
    void CompleteOpen(NXStatusEnum inStatus);
    void PostCompleteOpen(NXStatusEnum inStatus);

    // The host is giving up its handle. Once this returns, neither the end of the open nor a status
    // notice is being reported, or ever will be.
    void SilenceHostCallbacks();

    // The operation's callback is not called any more.
    static void CancelClipOperation(const tovikcore::Guid& inOperationId);

    // The player that has bound this object, held weakly; null when there is none.
    void SetPlayer(std::weak_ptr<BoundPlayer> inPlayer);
    std::shared_ptr<BoundPlayer> GetPlayer() const;

    // Forgets inPlayer, unless another player has bound this object since.
    void ClearPlayer(const BoundPlayer& inPlayer);

    // These do nothing, or answer false, while no player is bound.
    bool PlayerUsesSoftwareDevice() const;
    void NotifyPlayerStatus(NXStatusEnum inCode) const;
    void PostNotifyPlayerIfReady(bool inForce);

    // Sets the look of everything this object shows. A block too short for its table is refused.
    void SetClipOutputOptions(const _NXOutputOptions* inBlock);
    void SetOutputOptions(ColorTableRef inTable);
    ColorTableRef GetOutputOptions() const;

    // Recolours BGRA pixels with the look, if there is one.
    void ApplyColorLookup(void* ioPixels, std::size_t inByteCount, NXChannelBitDepth inDepth);

    // This object as the class T that it is known to be.
    template <typename T>
    std::shared_ptr<T> SharedAs()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    template <typename T>
    std::weak_ptr<T> WeakAs()
    {
        return SharedAs<T>();
    }

protected:
    // Registers the open operation, which times out unless it is completed.
    NXBaseSequence(Kind inKind, NXResultCallback inCallback, void* inRefcon);

    const tovikcore::Guid& GetOpenOperationId() const { return mOpenOperationId; }
    CallbackGate& GetHostGate() const { return *mHostGate; }

    NXSourceInfo mSourceInfo{};

private:
    std::shared_ptr<const NXInterpolator> GetInterpolator();

    const BindingHeader mHandle;
    const Kind mKind;
    const std::shared_ptr<CallbackGate> mHostGate;
    const tovikcore::Guid mOpenOperationId;
    const tovikcore::Guid mObjectId;

    mutable std::mutex mMutex;
    std::weak_ptr<BoundPlayer> mPlayer;
    ColorTableRef mOutputOptions;
    // Built from mOutputOptions when first needed.
    std::shared_ptr<const NXInterpolator> mInterpolator;
};

} // namespace NuvexaIF
