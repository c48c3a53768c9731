#pragma once

#include "libs/core/Guid.h"
#include "playback/player/FrameTransactions.h"
#include "playback/player/NXFrameRateMeter.h"
#include "playback/player/PlaybackProfile.h"

#include <nuvexaif/Status.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace tovikplayer {
class Player;
struct PlayPosition;
} // namespace tovikplayer

namespace NuvexaIF {

class NXBaseSequence;
class NXPlayer;

// Drives the player library's player, called the engine player, for an NXPlayer's binding. It converts between the
// host's seconds and the engine player's samples, and turns the engine player's events into notices and drawing.
// Without an engine player every operation does nothing and answers false or zero.
class NXSynchronizer : public std::enable_shared_from_this<NXSynchronizer> {
public:
    // One binding's engine player, and what it plays. Letting go of it may destroy the clip, which calls its player:
    // do that with no lock held.
    struct Binding;

    void SetPlayer(std::weak_ptr<NXPlayer> inPlayer) { mPlayer = std::move(inPlayer); }

    // Follows a Reset. The whole clip becomes the range.
    void Initialize(const std::shared_ptr<NXBaseSequence>& inClip, const NXPlayer& inPlayer,
                    const tovikcore::Guid& inBindingId);
    // Stops and gives up the binding. Notices that are on their way are still delivered.
    [[nodiscard]] std::shared_ptr<Binding> Reset();

    // At the end of the range a start goes back to the in point, and a resumption fails.
    bool StartPlayback(bool inResume, bool inLoop);
    void StopPlayback();
    // The flag with which playback resumes after a scrub.
    void SetLoop(bool inLoop);
    void BeginScrub();
    void EndScrub();

    void SetPosition(const tovikmediatypes::RatioTime& inTime);
    // The start of the current frame or, without pictures, the current sample. Not normalised.
    NXFramePosition GetPosition() const;

    void SetPlayRange(const tovikmediatypes::RatioTime& inInPoint, const tovikmediatypes::RatioTime& inOutPoint);
    // The nearer end of the range, for a position outside it.
    std::optional<tovikmediatypes::RatioTime> ClampToPlayRange(const tovikmediatypes::RatioTime& inPosition) const;

    bool IsPlaying() const;
    bool IsStopped() const;
    bool IsPaused() const;
    void SetGain(float inGain);
    // There is no opposite: frames are still held and counted while the view does not draw them.
    void EnableDisplayUpdates();

    // Zero while there is no measurement.
    Time64 GetMeasuredFrameDuration() const;
    // Calls the host's two callbacks on this thread.
    void GetPerformanceData(NXPerformanceData& ioData) const;

private:
    using EnginePlayer = std::shared_ptr<tovikplayer::Player>;

    std::shared_ptr<Binding> GetBinding() const;
    void ConnectHandlers(const std::shared_ptr<Binding>& inBinding);

    // On the player library's main thread.
    void OnPlayStarted(const EnginePlayer& inEngine, const tovikplayer::PlayPosition& inPosition);
    void OnPlayStopped(const EnginePlayer& inEngine, const tovikplayer::PlayPosition& inPosition);
    void OnScrubStarted(const EnginePlayer& inEngine, const tovikplayer::PlayPosition& inPosition);
    void OnScrubStopped(const EnginePlayer& inEngine, const tovikplayer::PlayPosition& inPosition);
    void OnError(const std::weak_ptr<Binding>& inBinding);
    bool NextFrame(const Binding& inBinding, const tovikplayer::VideoFrameDisplayInfo& inFrame);
    void Notify(NXStatusEnum inCode, const Time64& inTime);

    // Set once, before anything else can use it.
    std::weak_ptr<NXPlayer> mPlayer;

    // Makes an operation of several steps on the engine player one. The display path never takes it.
    mutable std::recursive_mutex mLock;
    std::shared_ptr<Binding> mBinding;
    tovikmediatypes::RatioTime mInPoint;
    tovikmediatypes::RatioTime mOutPoint;
    bool mLoop = false;
    // A scrub has interrupted playback.
    bool mWasPlaying = false;

    NXFrameRateMeter mFrameRateMeter;
    PlaybackProfile mProfile;
    std::atomic<int32_t> mDisplayedFrames = 0;
};

} // namespace NuvexaIF
