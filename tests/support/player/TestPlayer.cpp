/*
 * Builds the options, clips and documents that player tests need, and drives a player in a test
 * window. Player and binding answer through callbacks into two separate listeners, so waiting for
 * a binding takes no notice meant for the playback. What is on show is checked by reading the
 * frame number out of the window's picture.
 */
#include "tests/support/player/TestPlayer.h"

#include "libs/core/Text.h"
#include "tests/support/Commands.h"

namespace nuvexatest {

using tovikcore::Concat;

// Every device but Direct2D counts as accelerated; the one without a view and Direct3D 11 each set
// one flag more.
NXPlayerOptions MakePlayerOptions(const TestWindow& inWindow, Device inDevice)
{
    return {.window = inWindow.GetId(),
            .accelerated = inDevice != Device::kDirect2D,
            .noView = inDevice == Device::kNoView,
            .useDirect3D11 = inDevice == Device::kDirect3D11};
}

Path MakeNumberedClip(const std::string& inRate, int inFrameCount, bool inWithSound)
{
    const std::string picture = NumberedPictures(inFrameCount, inRate, 320, 180);
    // The sound is a little shorter, so that the pictures decide the duration.
    const std::string sound = " -f lavfi -i 'sine=r=44100,atrim=end_sample=22050'";
    // Key frames come 90 frames apart, with none added at scene cuts, and up to three B-frames in
    // a row make the decoding order differ from the order of display.
    return MakeMedia("numbered.mp4", "-f lavfi -i " + Quote(picture) + (inWithSound ? sound : "") +
                                         " -c:v libx264 -g 90 -bf 3 -sc_threshold 0 -pix_fmt yuv420p");
}

// One layer tree serves all segments; each segment puts its own file in place of the parameter
// ASSET. Segments follow without gaps: three assets at 2 seconds each begin at 0, 2 and 4.
std::string MakeDocument(const std::string& inType, const std::vector<Path>& inAssets, double inSecondsEach)
{
    constexpr char kTree[] = R"("00000000-0000-4000-8000-000000000001")";
    std::string segments;
    for (size_t i = 0; i < inAssets.size(); ++i) {
        segments += Concat(i ? "," : "", R"({"beginTime": )", inSecondsEach * i, R"(, "duration": )", inSecondsEach,
                           R"(, "layerTree": )", kTree, R"(, "parameters": {"ASSET": )", inAssets[i], "}}");
    }
    return Concat(R"({"bounds": {"width": 320, "height": 180}, "layertree_map": {)", kTree,
                  R"(: {"bounds": {"width": 320, "height": 180}, "position": {"x": 160, "y": 90},)",
                  R"("contents": {"asset": "ASSET", "type": ")", inType, R"("}}}, "section": {"segments": [)", segments,
                  "]}}");
}

// The player is made from the addresses of options and notices, so the class must declare both,
// and the window, ahead of mHandle.
TestPlayer::TestPlayer(Device inDevice, int inWidth, int inHeight, std::function<void(_NXResult&)> inHook)
    : window(inWidth, inHeight), options(MakePlayerOptions(window, inDevice)), notices(std::move(inHook)),
      mHandle(NXNewPlayer(&options, Listener::Callback, &notices))
{}

void TestPlayer::Free()
{
    // The handle is cleared as it is freed, so a second call does nothing.
    if (mHandle)
        NXFreePlayer(std::exchange(mHandle, nullptr));
}

void TestPlayer::Bind(NXHandle inClip)
{
    // The notice is awaited only if the call itself succeeded.
    if (!NXBindClipToPlayer(mHandle, inClip, &options, Listener::Callback, &bindingNotices) ||
        bindingNotices.Take().status != kNXSuccess)
        throw std::runtime_error("The binding failed");
}

NXFramePosition TestPlayer::GetPosition() const
{
    NXFramePosition position{};
    NXGetCurrentFramePos(mHandle, &position);
    return position;
}

std::vector<Notice> TestPlayer::TakeUntilStopped()
{
    std::vector<Notice> taken;
    // The stop notice is included, as the last element.
    do {
        taken.push_back(notices.Take());
    } while (taken.back().status != kNXPlayStop);
    return taken;
}

testing::AssertionResult TestPlayer::ShowsFrame(int inNumber) const
{
    // The number is read again from the picture that comes back, so a failure names the frame on
    // show, or -1 for an unreadable code.
    const int shown = ReadPictureNumber(
        window.ReadWhen([&](const Picture& inRead) { return ReadPictureNumber(inRead) == inNumber; }));
    return testing::AssertionResult(shown == inNumber) << "the window shows frame " << shown << ", not " << inNumber;
}

} // namespace nuvexatest
