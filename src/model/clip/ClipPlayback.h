#pragma once

#include "libs/medialink/ConnectionStatus.h"
#include "model/base/PlaybackFactory.h"
#include "model/clip/PlayerVideoRenderOptions.h"

#include <memory>
#include <mutex>
#include <optional>

namespace NuvexaIF {

class NXClip;

// What one binding of a clip to a player plays from. Every binding makes a new one, so nothing is
// left over from the last, and a renderer that arrives late finds nobody to take it.
class ClipPlayback : public std::enable_shared_from_this<ClipPlayback> {
public:
    explicit ClipPlayback(NXClip& inClip);
    ~ClipPlayback();

    // Asks for the renderers; the clip's player is told when all are there. Call it once.
    // inVideo is empty when no picture is to be decoded.
    void Start(NXClip& inClip, const std::optional<PlayerVideoRenderOptions>& inVideo,
               const tovikmediatypes::RatioTime& inPosition);

    bool IsReady() const;
    std::shared_ptr<tovikplayer::Player> CreatePlayer(bool inNoVideo) const;

private:
    // The completion that puts a renderer into its place in mSources.
    template <typename Renderer>
    auto Expect(std::shared_ptr<Renderer> ClipPlayerSources::*inPlace, const char* inOfflineText);

    void OnStepDone();
    void OnSourceOffline(const char* inText) const;

    const std::weak_ptr<NXClip> mClip;

    // A clip without a picture is played through a sequence that holds nothing else.
    const std::shared_ptr<NXSequence> mAudioOnlySequence;

    mutable std::mutex mMutex;
    ClipPlayerSources mSources;
    // Start itself, and each renderer on its way.
    int mPendingSteps = 1;
};

} // namespace NuvexaIF
