#pragma once

#include "tests/support/Engine.h"
#include "tests/support/NumberedMedia.h"
#include "tests/support/window/TestWindow.h"

namespace nuvexatest {

enum class Device { kOpenGL, kDirect2D, kDirect3D11, kNoView };

NXPlayerOptions MakePlayerOptions(const TestWindow& inWindow, Device inDevice);

// A 320 x 180 long-GOP film of numbered pictures.
Path MakeNumberedClip(const std::string& inRate, int inFrameCount, bool inWithSound);

// The text of a 320 x 180 document that shows each asset for this long, one after the other.
std::string MakeDocument(const std::string& inType, const std::vector<Path>& inAssets, double inSecondsEach);

// A player in a window of its own, freed with this object.
class TestPlayer {
public:
    // The hook runs inside each of the player's notices.
    explicit TestPlayer(Device inDevice = Device::kOpenGL, int inWidth = 320, int inHeight = 180,
                        std::function<void(_NXResult&)> inHook = {});
    ~TestPlayer() { Free(); }

    operator NXHandle() const { return mHandle; }
    void Free();

    // Waits until the binding is ready. Throws when it is refused or fails.
    void Bind(NXHandle inClip);
    void Seek(const Time64& inTime) { NXSetNextFramePos(mHandle, &inTime); }
    NXFramePosition GetPosition() const;

    // The notices up to and including the next stop.
    std::vector<Notice> TakeUntilStopped();

    // Waits for the window to show this frame of a numbered clip.
    testing::AssertionResult ShowsFrame(int inNumber) const;

    TestWindow window;
    NXPlayerOptions options;
    Listener notices;
    Listener bindingNotices;

private:
    NXHandle mHandle;
};

// An engine that keeps time by its timer, and so stays quiet on a machine with a sound card.
class PlaybackTest : public EngineTest {
protected:
    PlaybackTest() { setenv("SDL_AUDIODRIVER", "none", true); }
};

} // namespace nuvexatest
