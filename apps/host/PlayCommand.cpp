#include "Clip.h"
#include "Commands.h"
#include "Engine.h"
#include "Window.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace nuvexahost {
namespace {

constexpr NXRect kLargestWindow{0, 0, 1280, 720};
constexpr NXRect kSoundOnlyWindow{0, 0, 480, 64};
constexpr std::chrono::milliseconds kTitleInterval{50};
constexpr Time64 kSeekDistance{5, 1};
constexpr Time64 kSoundOnlyStep{1, 10};

// A player that is bound to a clip and ready to play. It must not outlive the window.
class Player {
public:
    Player(const NXPlayerOptions& inOptions, const Clip& inClip)
    {
        mHandle.reset(NXNewPlayer(&inOptions, OnNotice, this));
        if (!mHandle || !NXBindClipToPlayer(GetHandle(), inClip.GetHandle(), &inOptions, Inbox::Receive, &mInbox) ||
            mInbox.Take().result.status != kNXSuccess)
            throw std::runtime_error("The file cannot be played.");
    }

    NXHandle GetHandle() const { return mHandle.get(); }
    bool HasFailed() const { return mFailed; }

    // Whether it stopped by itself at the end and is still there, where the engine counts it as stopped but not paused.
    // A stop is told late, maybe after a key has moved the player, so it counts only where the player still is; one at
    // the start is a pause before the first frame.
    bool HasEnded() const
    {
        constexpr double kSameTime = 1e-6;
        const double stoppedAt = mStoppedAt;
        return stoppedAt > 0 && NXIsStopped(GetHandle()) && !NXIsPaused(GetHandle()) &&
               std::abs(NXSeconds(GetPosition()) - stoppedAt) < kSameTime;
    }

    Time64 GetPosition() const
    {
        NXFramePosition current{};
        NXGetCurrentFramePos(GetHandle(), &current);
        return current.position;
    }

    // The engine keeps the position inside the clip.
    void Move(const Time64& inDistance, bool inForwards)
    {
        Time64 position = GetPosition();
        (inForwards ? NXTime64Add : NXTime64Subtract)(&position, &inDistance);
        NXSetNextFramePos(GetHandle(), &position);
    }

private:
    static void OnNotice(_NXResult* inResult, NXStatusEnum inStatus)
    {
        auto& player = *static_cast<Player*>(inResult->refcon);
        if (inStatus == kNXPlayStop)
            player.mStoppedAt = NXSeconds(inResult->time);
        if (inStatus != kNXPlaybackError && inStatus != kNXOffline)
            return;
        player.mFailed = true;
        // A source that goes offline during the binding is reported here, and the binding never ends.
        inResult->refcon = &player.mInbox;
        Inbox::Receive(inResult, inStatus);
    }

    Inbox mInbox;
    std::atomic<bool> mFailed = false;
    std::atomic<double> mStoppedAt = 0;
    std::unique_ptr<const BindingHeader, decltype(&NXFreePlayer)> mHandle{nullptr, NXFreePlayer};
};

NXRect ChooseWindowSize(const Clip& inClip, const NXSourceInfo& inInfo)
{
    if (!inInfo.hasVideo)
        return kSoundOnlyWindow;
    NXRect rect = kLargestWindow;
    NXFitClipToRect(inClip.GetHandle(), &rect);
    return rect;
}

std::string FormatTime(const Time64& inTime)
{
    const long long hundredths = std::llround(NXSeconds(inTime) * 100);
    char text[64];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return text;
}

void Obey(Window::Key inKey, Player& ioPlayer, const Time64& inStep, bool inLoop)
{
    using enum Window::Key;
    if (inKey == kSpace && NXIsStopped(ioPlayer.GetHandle())) {
        NXPlay(ioPlayer.GetHandle(), inLoop);
    } else if (inKey == kUp || inKey == kDown) {
        ioPlayer.Move(kSeekDistance, inKey == kUp);
    } else {
        NXPause(ioPlayer.GetHandle());
        if (inKey != kSpace)
            ioPlayer.Move(inStep, inKey == kRight);
    }
}

} // namespace

void RunPlay(const PlayArguments& inArguments)
{
    const Engine engine;
    const Clip clip(inArguments.file);
    const NXSourceInfo info = clip.GetSourceInfo();

    const NXRect size = ChooseWindowSize(clip, info);
    Window window(size.right - size.left, size.bottom - size.top);
    Player player({.size = sizeof(NXPlayerOptions),
                   .window = window.GetId(),
                   .accelerated = inArguments.device != "d2d",
                   .useDirect3D11 = inArguments.device == "d3d11"},
                  clip);
    if (!NXPlay(player.GetHandle(), inArguments.loop))
        throw std::runtime_error(inArguments.file + " has nothing to play.");

    const std::string name = std::filesystem::path(inArguments.file).filename();
    const Time64 step = info.hasVideo ? info.videoFrameDuration : kSoundOnlyStep;
    for (std::optional<Window::Key> key; key != Window::Key::kQuit; key = window.WaitForKey(kTitleInterval)) {
        if (player.HasFailed())
            throw std::runtime_error("Cannot decode " + inArguments.file + " any further.");
        if (key)
            Obey(*key, player, step, inArguments.loop);
        else if (!inArguments.loop && player.HasEnded())
            return;
        window.SetTitle(name + "  " + FormatTime(player.GetPosition()) + " / " + FormatTime(info.duration) +
                        (NXIsStopped(player.GetHandle()) ? "  paused" : ""));
    }
}

} // namespace nuvexahost
