#pragma once

#include "engine/CallbackGate.h"
#include "engine/HostNotifier.h"
#include "model/base/BoundPlayer.h"
#include "playback/player/NXSynchronizer.h"

#include <nuvexaif/Frames.h>
#include <nuvexaif/Players.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace NuvexaIF {

class PlayerView;
enum class SurfaceChangedEnum : int32_t;

// What stands behind a host's player handle: a view, a synchronizer, and the binding that joins them to a clip or a
// sequence. Any thread may call it, and it calls the host with no lock held.
class NXPlayer final : public BoundPlayer, public std::enable_shared_from_this<NXPlayer> {
public:
    // The callback hears of playback. The options may be null.
    static std::shared_ptr<NXPlayer> Create(const NXPlayerOptions* inOptions, NXResultCallback inCallback,
                                            void* inRefcon);
    ~NXPlayer();

    const BindingHeader* GetHandle() const { return &mHandle; }

    // The host has given up its handle. Waits for a callback that is running on another thread; none follows,
    // and the window is not drawn into again.
    void Close();

    // A null clip unbinds, and null options keep those last given. The callback hears once how the binding ended.
    bool BindClipToPlayer(const std::shared_ptr<NXBaseSequence>& inClip, const NXPlayerOptions* inOptions,
                          NXResultCallback inCallback, void* inRefcon);
    bool ReadyToPlay() const { return GetClip() != nullptr; }

    bool Play(bool inLoop);
    void Pause();
    void BeginScrub();
    void EndScrub();
    bool IsPlaying() const { return mSynchronizer->IsPlaying(); }
    bool IsStopped() const { return mSynchronizer->IsStopped(); }
    bool IsPaused() const { return mSynchronizer->IsPaused(); }

    // A time whose denominator is 0 is ignored, here and in a range.
    void SetNextFramePos(const Time64& inTime);
    NXFramePosition GetCurrentFramePos() const;
    void SetPlayerInOutPoint(const NXInOutPoint* inRange);
    void SetVolume(int32_t inPercent);

    Time64 GetPlayRate() const { return mSynchronizer->GetMeasuredFrameDuration(); }
    void GetPerformanceData(NXPerformanceData& ioData) const;

    // A block too short for its table is refused.
    void SetPlayerOutputOptions(const _NXOutputOptions* inBlock);
    void SetHeadsUpDisplay(bool inOn);
    // The matte that is drawn is the one that the device was given at binding.
    void UpdateMatteColors();
    void EnableViewUpdates(bool inEnabled);
    bool AreViewUpdatesEnabled() const;
    void SetPosterImage(const NXPosterFrameData* inPoster);
    void UpdatePosterFrame();

    // False when the frame belongs to an earlier binding or the player is busy: this never waits for the player mutex.
    bool DrawFrame(std::shared_ptr<NXLayerTransaction> inTransaction, const tovikcore::Guid& inBindingId);
    // How long after DrawFrame the picture is seen.
    std::chrono::nanoseconds GetDrawDelay() const;

    void NotifyIfReady(bool inForce) override;
    void NotifyBinding(NXStatusEnum inStatus) override;
    void NotifyHost(NXStatusEnum inCode, const Time64& inTime) override;
    void UpdateInterpolator() override;
    void Unbind(const NXBaseSequence& inSequence) override;
    bool IsAudioOnly() const override;
    bool UsesSoftwareDevice() const override;

private:
    // What a binding leaves behind. It is released after the player mutex, because a dying clip calls its player.
    struct EndedBinding {
        std::shared_ptr<NXBaseSequence> clip;
        std::shared_ptr<NXSynchronizer::Binding> playback;
    };

    NXPlayer(const NXPlayerOptions* inOptions, HostCallback inCallback);

    // These want the player mutex held.
    [[nodiscard]] EndedBinding EndBinding();
    void BeginBinding(const std::shared_ptr<NXBaseSequence>& inClip, const tovikmediatypes::RatioTime& inPosition);
    void AttachDevice();
    void ReleaseDevice();

    std::shared_ptr<NXBaseSequence> GetClip() const;
    void SetClip(const std::shared_ptr<NXBaseSequence>& inClip);
    bool HasView() const { return mView && !mNoView; }
    void OnSurfaceChanged(SurfaceChangedEnum inChange, double inValue, const std::string& inText);
    void SendNotification(const HostCallback& inCallback, NXStatusEnum inCode, const Time64& inTime);

    const BindingHeader mHandle;
    const HostCallback mPlayerCallback;
    CallbackGate mCallbackGate;
    const std::shared_ptr<NXSynchronizer> mSynchronizer;
    // Null for a player that was made without a view.
    const std::unique_ptr<PlayerView> mView;

    // The player mutex, taken before the synchronizer's lock and the view's.
    std::mutex mMutex;
    std::optional<NXPlayerOptions> mOptions;
    HostCallback mBindingCallback;
    tovikcore::Guid mBindingId;
    // The binding callback has been told that the player is ready.
    bool mBindingReady = false;

    // A clip asks for these from inside calls that are made under the player mutex, so they have a lock of their own.
    mutable std::mutex mClipMutex;
    std::weak_ptr<NXBaseSequence> mClip;
    std::atomic<bool> mNoView = false;
    std::atomic<bool> mClipHasNoVideo = false;
};

} // namespace NuvexaIF
