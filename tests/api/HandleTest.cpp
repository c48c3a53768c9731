/*
 * Passes the library handles that it must refuse, and checks that the calls fail instead of
 * following them. The handles are forged, of the wrong kind, already given up, or given up while
 * another thread is using them. Two lists of selectors, one for media and one for players, drive
 * many of the checks through CallOn, and FailureOf supplies the expected answer. Sessions and
 * frames get tests of their own, because a frame also leaves the host's hands when it is
 * published.
 */
#include "tests/support/Engine.h"

#include <atomic>
#include <thread>
#include <vector>

namespace nuvexatest {
namespace {

// Every selector whose a1 is a clip, a sequence or a track, and every one whose a1 is a player.
const std::vector<int32_t> kMediaSelectors = {
    kNXCloseClip,
    kNXGetSourceInfo,
    kNXGetXMP,
    kNXGetClipFrameData,
    kNXRenderVideo,
    kNXCancelVideoRender,
    kNXSetClipOutputOptions,
    kNXCancelClipOperation,
    kNXFitClipToRect,
    kNXNewSequenceTrack,
    kNXAddClip,
    kNXFreeSequence,
    kNXProvidePreparedMedia,
    kNXProvideLayerTreeDefinition,
    kNXSetLookFromJson,
    kNXGetClipPixelProperties,
    kNXRarivuroTransitions,
};
const std::vector<int32_t> kPlayerSelectors = {
    kNXFreePlayer,
    kNXBindClipToPlayer,
    kNXPlay,
    kNXPause,
    kNXBeginScrub,
    kNXEndScrub,
    kNXSetNextFramePos,
    kNXGetCurrentFramePos,
    kNXPlaying,
    kNXIsStopped,
    kNXIsPaused,
    kNXReadyToPlay,
    kNXGetPlayRate,
    kNXSetPlayerOutputOptions,
    kNXSetPlayerInOutPoint,
    kNXSetVolume,
    kNXHeadsUpDisplay,
    kNXUpdateMatteColors,
    kNXGetPerformanceData,
    kNXSetPosterImage,
    kNXEnablePlayerViewUpdates,
    kUpdatePosterFrame,
};

// Zeros for every record that a selector reads, and room for every one that it writes.
alignas(16) uint8_t gScratch[2][1 << 15];

// Goes through the raw entry point instead of the typed calls, so one loop can serve selectors
// with different arguments.
int64_t CallOn(int32_t inSelector, NXHandle inHandle)
{
    return gNuvexaFunction(inSelector, const_cast<BindingHeader*>(inHandle), gScratch[0], gScratch[1], nullptr,
                           nullptr);
}

// Selectors differ in how they report failure, so the expected answer is looked up for each.
int64_t FailureOf(int32_t inSelector)
{
    return AnswersZeroOnFailure(inSelector) ? 0 : -1;
}

class Handles : public EngineTest {
protected:
    // The selectors given, each with a handle that they must refuse.
    void ExpectRefused(const std::vector<int32_t>& inSelectors, NXHandle inHandle, const char* inWhat)
    {
        // EXPECT goes on after a failure, so one run names all the selectors that accept the
        // handle.
        for (const int32_t selector : inSelectors)
            EXPECT_EQ(CallOn(selector, inHandle), FailureOf(selector)) << inWhat << ", selector " << selector;
    }

    // Its object word points nowhere: following it would crash.
    const BindingHeader mForged{gNuvexaFunction, reinterpret_cast<void*>(0x10)};
};

TEST_F(Handles, OnesThatTheLibraryNeverMadeAreRefused)
{
    ExpectRefused(kMediaSelectors, &mForged, "forged");
    ExpectRefused(kPlayerSelectors, &mForged, "forged");
    EXPECT_EQ(NXSetClipStatusCallback(&mForged, Listener::Callback, nullptr), 0) << "ignored, as any non-clip is";

    NXRenderSessionParams params{};
    // The forged handle is put in one source at a time while the other is null, so the check of
    // each source is tested alone.
    for (const auto source : {&NXRenderSessionParams::videoSource, &NXRenderSessionParams::audioSource}) {
        params.*source = &mForged;
        EXPECT_EQ(NXNewRenderSession(&params, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
        params.*source = nullptr;
    }
}

TEST_F(Handles, OnesOfAnotherKindAreRefused)
{
    const NXHandle sequence = NXNewSequence(nullptr);
    const NXHandle track = NXNewSequenceTrack(sequence);
    const NXHandle player = NXNewPlayer(nullptr, nullptr, nullptr);
    ASSERT_NE(track, nullptr);
    ASSERT_NE(player, nullptr);

    ExpectRefused(kPlayerSelectors, sequence, "a sequence");
    ExpectRefused(kPlayerSelectors, track, "a track");
    ExpectRefused(kMediaSelectors, player, "a player");
    // A track is a media handle too, so the full media list does not fit here. These three need a
    // clip or a sequence.
    ExpectRefused({kNXGetSourceInfo, kNXCloseClip, kNXNewSequenceTrack}, track, "a track");

    const NXClipParams params{};
    EXPECT_EQ(NXAddClip(sequence, sequence, &params), -1) << "a sequence is no track";
    EXPECT_EQ(NXAddClip(track, player, &params), -1) << "a player is no clip";
    EXPECT_EQ(NXAddClip(track, sequence, &params), -1) << "a sequence is no clip";
    EXPECT_FALSE(NXBindClipToPlayer(player, player, nullptr, nullptr, nullptr)) << "a player is no clip";
    EXPECT_FALSE(NXBindClipToPlayer(player, track, nullptr, nullptr, nullptr)) << "a track is no clip";

    // Nothing else that the library made is taken for a frame.
    for (const NXHandle other : {sequence, track, player, mEngine.GetHandle()}) {
        NXFrameDescription description;
        EXPECT_EQ(NXMapVideoFrame(other, &description), nullptr);
        EXPECT_EQ(NXFreeVideoFrame(other), -1);
    }

    // That these succeed shows that the refused calls, NXFreeVideoFrame among them, did not give
    // the objects up.
    EXPECT_EQ(NXFreePlayer(player), 0);
    EXPECT_EQ(NXFreeSequence(sequence), 0);
}

// Under the address sanitizer, a handle that is followed after its object has gone is reported here.
TEST_F(Handles, OnesThatWereGivenUpAreRefused)
{
    const NXHandle sequence = NXNewSequence(nullptr);
    const NXHandle track = NXNewSequenceTrack(sequence);
    const NXHandle player = NXNewPlayer(nullptr, nullptr, nullptr);
    // Asserted, as the checks below mean nothing if the objects were not given up.
    ASSERT_EQ(NXFreeSequence(sequence), 0);
    ASSERT_EQ(NXFreePlayer(player), 0);

    ExpectRefused(kMediaSelectors, sequence, "a freed sequence");
    // The track was never freed itself; it went with its sequence.
    ExpectRefused({kNXAddClip}, track, "a track of a freed sequence");
    ExpectRefused(kPlayerSelectors, player, "a freed player");
}

// A player keeps the sequence that it plays alive, but the host's handle of it is gone with its close.
TEST_F(Handles, AnObjectThatOutlivesItsHandleCannotBeGivenUpTwice)
{
    const NXHandle sequence = NXNewSequence(nullptr);
    const NXHandle track = NXNewSequenceTrack(sequence);
    const NXHandle player = NXNewPlayer(nullptr, nullptr, nullptr);
    NXBindClipToPlayer(player, sequence, nullptr, nullptr, nullptr);

    // NXCloseClip takes a sequence too. It ends the host's handle at once, though the player still
    // holds the object, so a second close and NXFreeSequence are both refused.
    EXPECT_EQ(NXCloseClip(sequence), 0);
    EXPECT_EQ(NXCloseClip(sequence), -1);
    EXPECT_EQ(NXFreeSequence(sequence), -1);
    EXPECT_EQ(NXNewSequenceTrack(sequence), nullptr);
    const NXClipParams params{};
    EXPECT_EQ(NXAddClip(track, sequence, &params), -1);
    EXPECT_EQ(NXFreePlayer(player), 0);
    EXPECT_EQ(NXFreePlayer(player), -1);
}

// A call that is under way on one thread when another gives the handle up is served whole, and the next is refused.
TEST_F(Handles, OneGivenUpDuringACallOnAnotherThreadLastsForThatCall)
{
    // Repeats the race, since the free may land inside a call or between two.
    for (int round = 0; round < 50; ++round) {
        const NXHandle sequence = NXNewSequence(nullptr);
        std::atomic<bool> calling = false;
        // Declared after the flag, so that at the end of each round the thread is joined before
        // the flag it uses is gone.
        std::jthread user([&] {
            NXSourceInfo info;
            // The loop ends by itself when the handle is refused, which lets the thread be joined.
            while (NXGetSourceInfo(sequence, &info) == 0) {
                calling = true;
                calling.notify_one();
            }
        });
        // Waits until one call has succeeded, so the free comes while the thread is busy calling.
        calling.wait(false);
        EXPECT_EQ(NXFreeSequence(sequence), 0);
    }
}

// A frame that the host has freed, or given to an export, is no longer its own to map, free or give.
TEST_F(Handles, FramesThatWereFreedOrGivenAwayAreRefused)
{
    // Static, because the callback is a plain function pointer and its lambda cannot capture.
    static Mailbox<NXHandle> sCreated;
    const NXHandle sequence = NXNewSequence(nullptr);
    NXRenderSessionParams params{.videoSource = sequence};
    // Fills the record whose identifier is used for publishing below.
    NXGetSourceInfo(sequence, &params.sourceInfo);
    NXNewRenderSession(&params, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       [](NXStatusEnum, BindingHeader* inSession, void*) { sCreated.Put(inSession); });
    const NXHandle session = sCreated.Take();

    const NXFrameDescription wanted{.pixelProperties = {.alpha = kNXAlphaStraight}, .bounds = {0, 0, 16, 9}};
    const NXHandle freed = NXMakeVideoFrame(&wanted);
    const NXHandle published = NXMakeVideoFrame(&wanted);
    ASSERT_NE(freed, nullptr);
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(NXFreeVideoFrame(freed), 0);
    // Publishing takes the frame from the host, which must not free it afterwards.
    EXPECT_EQ(NXPublishRenderedFrame(session, published, &params.sourceInfo.identifier, kNXSuccess), 0);

    const BindingHeader forged{gNuvexaFunction, reinterpret_cast<void*>(0x10)};
    for (const NXHandle frame : {freed, published, static_cast<NXHandle>(&forged)}) {
        NXFrameDescription description;
        EXPECT_EQ(NXMapVideoFrame(frame, &description), nullptr);
        EXPECT_EQ(NXFreeVideoFrame(frame), -1);
        EXPECT_EQ(NXPublishRenderedFrame(session, frame, &params.sourceInfo.identifier, kNXSuccess), -1);
    }
    EXPECT_EQ(NXFreeRenderSession(session), 0);
    NXFreeSequence(sequence);
}

TEST_F(Handles, SessionsThatWereFreedOrForgedAreRefused)
{
    static Mailbox<NXHandle> sCreated;
    const NXHandle sequence = NXNewSequence(nullptr);
    const std::u16string output = (TemporaryFolder() / "film.mkv").u16string();
    NXRenderSessionParams params{.videoSource = sequence, .outputPath = output.c_str()};
    NXGetSourceInfo(sequence, &params.sourceInfo);
    NXNewRenderSession(&params, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       [](NXStatusEnum, BindingHeader* inSession, void*) { sCreated.Put(inSession); });
    const NXHandle session = sCreated.Take();
    // The session keeps the sequence alive, but the host's handle of it is already gone.
    NXFreeSequence(sequence);

    const Time64 start{0, 1};
    Listener frame;
    EXPECT_EQ(NXGetFrameDataForTest(session, &start, Listener::Callback, &frame), 0);
    // The listener is a local that the callback writes to, so the callback has to come before the
    // test goes on.
    frame.Take();
    EXPECT_EQ(NXPublishRenderedFrame(session, sequence, &params.sourceInfo.identifier, kNXSuccess), -1)
        << "the session keeps its source, which is no frame";
    EXPECT_EQ(NXCancelRenderSession(session), 0) << "leaves the handle valid";
    EXPECT_EQ(NXFreeRenderSession(session), 0);

    const std::vector<int32_t> sessionSelectors = {kNXFreeRenderSession, kNXRunRenderSession, kNXCancelRenderSession,
                                                   kNXPublishRenderedFrame, kNXGetFrameDataForTest};
    // The three handles cover a session that was real, one that never was, and an object of
    // another kind.
    ExpectRefused(sessionSelectors, session, "a freed session");
    ExpectRefused(sessionSelectors, &mForged, "forged");
    ExpectRefused(sessionSelectors, sequence, "a sequence");

    // The sequence above was given up, and may be gone with the session that kept it.
    static Mailbox<int64_t> sFreedInside;
    params.videoSource = NXNewSequence(nullptr);
    NXNewRenderSession(
        &params, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        [](NXStatusEnum, BindingHeader* inSession, void*) { sFreedInside.Put(NXFreeRenderSession(inSession)); });
    // The session is freed inside the callback that announces it. Taking the result here waits
    // until that free has returned.
    EXPECT_EQ(sFreedInside.Take(), 0) << "the handle is good from the start of its callback";
    NXFreeSequence(params.videoSource);
}

} // namespace
} // namespace nuvexatest
