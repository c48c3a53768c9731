/*
 * Plays, seeks, scrubs, loops and pauses generated media through the NX functions, then checks
 * what the host is told and which picture the window shows. A typical test opens a file as an
 * OpenedClip, binds it to a TestPlayer, starts it and drains the player's queue of notices up to
 * the stop. That queue outlives a run, so whatever one step leaves untaken is what the next step
 * reads first. The clip is declared before the player, so the player is destroyed first when a
 * test ends.
 */
#include "tests/support/Commands.h"
#include "tests/support/OpenedClip.h"
#include "tests/support/player/TestPlayer.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace nuvexatest {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

std::vector<NXStatusEnum> GetCodes(const std::vector<Notice>& inNotices)
{
    std::vector<NXStatusEnum> codes;
    for (const Notice& notice : inNotices)
        codes.push_back(notice.status);
    return codes;
}

// Gives the exact start of a frame at 30000/1001 pictures a second: frame 30 is 30030/30000, which
// is 1.001 s. Nothing is rounded, so notice times can be compared for equality.
Time64 AtNTSC(int64_t inFrame)
{
    return {inFrame * 1001, 30'000};
}

class TransportTest : public PlaybackTest {
protected:
    // Each call writes the same film.json, so a second call in one test replaces the document of
    // the first.
    Path WriteDocument(const std::string& inText)
    {
        WriteFile(mFolder / "film.json", inText);
        return mFolder / "film.json";
    }

    TemporaryFolder mFolder;
};

TEST_F(TransportTest, ClipsAndDocumentsShowTheirFirstFrameAndPlayToTheirLast)
{
    const Path clip = MakeNumberedClip("30", 24, true);
    for (const Path& file :
         {clip, MakeNumberedClip("30", 24, false), WriteDocument(MakeDocument("video", {clip}, 0.8))}) {
        SCOPED_TRACE(file);
        const OpenedClip opened(file);
        TestPlayer player;
        player.Bind(opened);
        EXPECT_TRUE(player.ShowsFrame(0));
        // At rest at its start or its end, a player is stopped but not paused. At rest in between,
        // as after a seek to a middle frame, it counts as paused.
        EXPECT_TRUE(NXIsStopped(player) && !NXIsPaused(player) && !NXPlaying(player));

        ASSERT_TRUE(NXPlay(player, false));
        const std::vector<Notice> notices = player.TakeUntilStopped();
        ASSERT_GE(notices.size(), 4u);
        EXPECT_EQ(notices.front().status, kNXPlayStart);
        EXPECT_EQ(notices.front().time, Time64{});
        for (size_t i = 1; i < notices.size(); ++i) {
            EXPECT_EQ(notices[i].status, i + 1 < notices.size() ? kNXNextFrame : kNXPlayStop);
            EXPECT_GE(notices[i].time, notices[i - 1].time);
            EXPECT_TRUE(notices[i].objectKind == kNXObjectPlayer && notices[i].object == player);
        }
        EXPECT_EQ(notices.back().time, (Time64{23, 30}));
        EXPECT_TRUE(player.ShowsFrame(23));
        EXPECT_TRUE(NXIsStopped(player) && !NXIsPaused(player));

        // Every frame was either announced or listed as dropped. The last announcement is the stop's own.
        NXPerformanceData performance{};
        NXGetPerformanceData(player, &performance);
        // Three notices are taken off: the start, the stop and the frame announced by the stop. A
        // run that drops nothing has 27 notices, giving 24 + 0; one that drops two has 25, giving
        // 22 + 2.
        EXPECT_EQ(std::ssize(notices) - 3 + performance.droppedFrames, 24);

        // At the end a new start goes back to the beginning.
        ASSERT_TRUE(NXPlay(player, false));
        EXPECT_EQ(player.notices.Take().time, Time64{});
        player.Free();
        EXPECT_THAT(player.bindingNotices.TakeAll(), testing::IsEmpty());
    }
}

TEST_F(TransportTest, WithoutPicturesTheOnlyFrameNoticeIsTheStops)
{
    const Path sound = MakeMedia("half-second.wav", "-f lavfi -i sine=r=22050:d=0.5");
    const Path clip = MakeNumberedClip("30", 18, true);
    // The clip lasts 18/30 = 0.6 s and the document cuts it to 0.5 s. Both have pictures but are
    // played without a view.
    const std::tuple<Path, Device, double> cases[] = {
        {sound, Device::kOpenGL, 0.5},
        {sound, Device::kNoView, 0.5},
        {clip, Device::kNoView, 0.6},
        {WriteDocument(MakeDocument("video", {clip}, 0.5)), Device::kNoView, 0.5},
    };
    for (const auto& [file, device, seconds] : cases) {
        SCOPED_TRACE(file);
        const OpenedClip opened(file);
        TestPlayer player(device);
        player.Bind(opened);
        ASSERT_TRUE(NXPlay(player, false));
        const std::vector<Notice> notices = player.TakeUntilStopped();
        EXPECT_THAT(GetCodes(notices), ElementsAre(kNXPlayStart, kNXNextFrame, kNXPlayStop));
        // Here the stop carries the end of the media and not the start of a last frame. A sample
        // at 22050 Hz lasts about 0.000045 s, so a stop on the last sample is within the margin
        // too.
        EXPECT_NEAR(NXSeconds(notices.back().time), seconds, 1e-4);
    }
}

TEST_F(TransportTest, AwkwardFilesPlayToTheirEnd)
{
    const auto make = [](const std::string& inName, const std::string& inGraph, const std::string& inMore = "") {
        return MakeMedia(inName, "-f lavfi -i " + Quote(inGraph) + " " + inMore);
    };
    const std::string sound = "-f lavfi -i sine=r=11024:d=0.3 -ac 6 -c:a pcm_s16le";
    // The sound of the fourth file ends after 0.3 s, while its 12 pictures run for 0.5 s. The last
    // file keeps pictures 0 to 4 and 12 to 19 at their original times, which leaves a gap of seven
    // in the middle.
    const std::pair<Path, int> cases[] = {
        {make("one-frame.mp4", NumberedPictures(1)), 0},
        {make("slow.mkv", NumberedPictures(1, "2/3")), 0},
        {make("fast.mp4", NumberedPictures(100, "240000/1001")), 99},
        {make("odd-sound.mov", NumberedPictures(12, "24000/1001"), sound), 11},
        {make("variable.mkv", NumberedPictures(20) + ",select='lt(n,5)+gt(n,11)'", "-fps_mode passthrough"), 19},
    };
    for (const auto& [file, lastPicture] : cases) {
        SCOPED_TRACE(file);
        const OpenedClip opened(file);
        TestPlayer player;
        player.Bind(opened);
        ASSERT_TRUE(NXPlay(player, false));
        player.TakeUntilStopped();
        EXPECT_TRUE(player.ShowsFrame(lastPicture));
    }
}

TEST_F(TransportTest, ADocumentOfPhotosPlays)
{
    const auto photo = [](const std::string& inColor) {
        return MakeMedia("photo.png", "-f lavfi -i color=" + inColor + ":s=32x18,format=rgb24 -frames:v 1");
    };
    const OpenedClip opened(WriteDocument(MakeDocument("photo", {photo("0xff0000"), photo("0x0000ff")}, 0.5)));
    TestPlayer player;
    player.Bind(opened);
    EXPECT_TRUE(player.window.Shows(160, 90, kRed));
    ASSERT_TRUE(NXPlay(player, false));
    EXPECT_EQ(player.TakeUntilStopped().back().time, (Time64{29, 30}));
    EXPECT_TRUE(player.window.Shows(160, 90, kBlue));
}

TEST_F(TransportTest, SeeksAndScrubsLandOnTheExactFrame)
{
    const OpenedClip opened(MakeNumberedClip("30000/1001", 240, true));
    TestPlayer player;
    player.Bind(opened);

    // Single steps in both directions are mixed with long jumps. The list has to end on 137,
    // because the check for paused and the first odd time below build on it.
    for (const int frame : {1, 89, 90, 91, 239, 238, 179, 178, 2, 0, 137}) {
        player.Seek(AtNTSC(frame));
        EXPECT_EQ(player.GetPosition().frame, frame);
        EXPECT_EQ(player.GetPosition().position, AtNTSC(frame));
        ASSERT_TRUE(player.ShowsFrame(frame));
    }
    EXPECT_TRUE(NXIsPaused(player));

    // A zero denominator leaves the position at 137. A negative time is held at frame 0, and one
    // past the end at frame 239. {-2, -1} equals 2 s, and 2 * 30000 / 1001 is 59.94, hence frame
    // 59.
    const std::pair<Time64, int> oddTimes[] = {{{1, 0}, 137}, {{-5, 1}, 0}, {{INT64_MAX, 1}, 239}, {{-2, -1}, 59}};
    for (const auto& [time, frame] : oddTimes) {
        player.Seek(time);
        EXPECT_EQ(player.GetPosition().frame, frame);
    }

    NXBeginScrub(player);
    // 97 and 240 share no factor, so the 200 steps visit 200 different frames in scattered order.
    // The last is 19400 % 240 = 200, the frame expected after the scrub.
    for (int step = 1; step <= 200; ++step)
        player.Seek(AtNTSC(step * 97 % 240));
    NXEndScrub(player);
    EXPECT_TRUE(player.ShowsFrame(200));
    EXPECT_EQ(player.notices.Take().status, kNXScrubStart);
    const Notice stopped = player.notices.Take();
    EXPECT_EQ(stopped.status, kNXScrubStopped);
    EXPECT_EQ(stopped.time, AtNTSC(200));
}

TEST_F(TransportTest, EveryCommonRateSeeksPlaysAndKeepsToItsRange)
{
    const std::tuple<std::string, Time64, std::string> rates[] = {
        {"24000/1001", {1001, 24'000}, "44100"}, {"25", {1, 25}, "48000"},
        {"30000/1001", {1001, 30'000}, "44100"}, {"50", {1, 50}, "44100"},
        {"60000/1001", {1001, 60'000}, "48000"}, {"60000/1001", {1001, 60'000}, "44100"},
    };
    for (const auto& [rate, frameDuration, sampleRate] : rates) {
        SCOPED_TRACE(rate + " with sound at " + sampleRate);
        const auto at = [&](int inFrame) {
            return Time64{inFrame * frameDuration.numerator, frameDuration.denominator};
        };
        // Key pictures are at most 30 apart and up to three B pictures may stand in a row, so
        // pictures are not stored in the order they are shown, and a seek often has to decode
        // others first. The sound ends after 1 s, before the pictures do at each of these rates.
        const Path file = MakeMedia("film.mp4", "-f lavfi -i " + Quote(NumberedPictures(100, rate, 320, 180)) +
                                                    " -f lavfi -i sine=r=" + sampleRate +
                                                    ":d=1 -c:v libx264 -g 30 -bf 3 -pix_fmt yuv420p -c:a aac");
        const OpenedClip opened(file);
        TestPlayer player;
        player.Bind(opened);
        for (const int frame : {1, 2, 3, 4, 5, 99, 98, 0, 37}) {
            player.Seek(at(frame));
            EXPECT_EQ(player.GetPosition().position, at(frame));
            ASSERT_TRUE(player.ShowsFrame(frame));
        }

        player.Seek(at(90));
        ASSERT_TRUE(NXPlay(player, false));
        EXPECT_EQ(player.TakeUntilStopped().back().time, at(99));
        EXPECT_TRUE(player.ShowsFrame(99));

        // The out point is not part of the range: with 10 and 20, the last frame played is 19.
        const NXInOutPoint range{at(10), at(20), false};
        NXSetPlayerInOutPoint(player, &range);
        player.Seek(at(10));
        ASSERT_TRUE(NXPlay(player, false));
        const std::vector<Notice> notices = player.TakeUntilStopped();
        EXPECT_EQ(notices.front().time, at(10));
        EXPECT_EQ(notices.back().time, at(19));
        EXPECT_TRUE(player.ShowsFrame(19));
    }
}

TEST_F(TransportTest, ASeekFarIntoADocumentShowsAClipThatHasYetToLoad)
{
    const Path clip = MakeNumberedClip("30", 240, false);
    const OpenedClip opened(WriteDocument(MakeDocument("video", std::vector(12, clip), 8)));
    TestPlayer player;
    player.Bind(opened);
    for (const auto& [segment, frame] : {std::pair{10, 77}, {4, 239}, {0, 5}, {11, 0}}) {
        // A segment has 8 * 30 = 240 frames, so frame 77 of segment 10 is at 2477/30. The segments
        // share one clip, so the number in the picture is the frame within its segment.
        player.Seek({segment * 240 + frame, 30});
        ASSERT_TRUE(player.ShowsFrame(frame));
    }
}

TEST_F(TransportTest, ADocumentPlaysOnThroughAClipThatIsMissing)
{
    const Path clip = MakeNumberedClip("30", 24, true);
    // Each entry takes 24 frames: the missing clip covers frames 24 to 47, where the seek to 30
    // lands, and the run ends on frame 71, which is picture 23 of the third.
    std::string text = MakeDocument("video", {clip, mFolder / "missing.mp4", clip}, 0.8);
    // Position 1 is just behind the opening brace, and the inserted text ends in a comma so that
    // the document's own members can follow.
    text.insert(1, R"("cacheWindowMinusHint": 0, "cacheWindowPlusHint": 0.1,)");
    const OpenedClip opened(WriteDocument(text));
    TestPlayer player;
    player.Bind(opened);
    EXPECT_TRUE(player.ShowsFrame(0));
    player.Seek({30, 30});
    EXPECT_TRUE(player.window.Shows(10, 10, kBlack));

    ASSERT_TRUE(NXPlay(player, false));
    EXPECT_EQ(player.TakeUntilStopped().back().time, (Time64{71, 30}));
    EXPECT_TRUE(player.ShowsFrame(23));
}

TEST_F(TransportTest, AFileThatLosesItsDataWhileBoundIsReportedOfflineOnce)
{
    const Path copy = mFolder / "shrinking.mp4";
    std::filesystem::copy_file(MakeNumberedClip("30", 90, true), copy);
    const OpenedClip opened(copy);
    TestPlayer player;
    player.Bind(opened);

    ASSERT_TRUE(NXPlay(player, false));
    EXPECT_THAT(GetCodes(player.TakeUntilStopped()), Not(Contains(kNXOffline)));

    // The last two thirds of the pictures are gone: the run stops, once the host has heard why.
    std::filesystem::resize_file(copy, std::filesystem::file_size(copy) / 3);
    ASSERT_TRUE(NXPlay(player, false));
    const std::vector<Notice> notices = player.TakeUntilStopped();
    ASSERT_EQ(std::ranges::count(GetCodes(notices), kNXOffline), 1);
    const Notice& offline = *std::ranges::find(notices, kNXOffline, &Notice::status);
    EXPECT_TRUE(offline.objectKind == kNXObjectPlayer && offline.object == player && offline.time == Time64{});
    // The offline notice comes before the stop and the error after it. The error has to be taken
    // here, or the next run would find it at the front of its notices.
    EXPECT_EQ(player.notices.Take().status, kNXPlaybackError);

    // Playing again meets the same gap, and the host has been told already.
    ASSERT_TRUE(NXPlay(player, false));
    EXPECT_THAT(GetCodes(player.TakeUntilStopped()), Not(Contains(kNXOffline)));
    EXPECT_EQ(player.notices.Take().status, kNXPlaybackError);
}

TEST_F(TransportTest, SoundThatGoesMissingWhileBoundIsReportedOfflineOnce)
{
    const Path copy = mFolder / "shrinking.m4a";
    std::filesystem::copy_file(MakeMedia("three-seconds.m4a", "-f lavfi -i sine=r=48000:d=3 -c:a aac"), copy);
    const OpenedClip opened(copy);
    TestPlayer player;
    player.Bind(opened);
    std::filesystem::resize_file(copy, std::filesystem::file_size(copy) / 3);

    // The sound is read on other threads than those that keep time, so the notice may come on either side of the stop.
    ASSERT_TRUE(NXPlay(player, false));
    std::vector<NXStatusEnum> codes;
    const auto has = [&](NXStatusEnum inCode) { return std::ranges::find(codes, inCode) != codes.end(); };
    // Leaving the loop before both have arrived would let the second run below read a notice that
    // belongs to this one.
    while (!has(kNXPlayStop) || !has(kNXOffline))
        codes.push_back(player.notices.Take().status);
    EXPECT_EQ(std::ranges::count(codes, kNXOffline), 1);

    ASSERT_TRUE(NXPlay(player, false));
    EXPECT_THAT(GetCodes(player.TakeUntilStopped()), Not(Contains(kNXOffline)));
}

TEST_F(TransportTest, PausingScrubbingAndSeekingInterruptPlayback)
{
    const OpenedClip opened(MakeNumberedClip("30000/1001", 240, true));
    TestPlayer player;
    player.Bind(opened);
    const auto awaitFrame = [&](int inFirst) {
        player.notices.TakeFirst([&](const Notice& inNotice) { return inNotice.time >= AtNTSC(inFirst); });
    };

    ASSERT_TRUE(NXPlay(player, false));
    awaitFrame(2);
    EXPECT_TRUE(NXPlaying(player));
    NXPause(player);
    EXPECT_TRUE(NXIsPaused(player));
    // The position is read before the seek moves it to 40. The last two notices of the run must
    // carry the place of the pause, although they are taken after the seek.
    const NXFramePosition paused = player.GetPosition();
    player.Seek(AtNTSC(40));
    const std::vector<Notice> notices = player.TakeUntilStopped();
    EXPECT_EQ(notices.rbegin()[1].status, kNXNextFrame);
    EXPECT_EQ(notices.rbegin()[1].time, paused.position);
    EXPECT_EQ(notices.back().time, paused.position);

    // A scrub stops playback and resumes it where it ends.
    ASSERT_TRUE(NXPlay(player, false));
    EXPECT_EQ(player.notices.Await(kNXPlayStart).time, AtNTSC(40));
    NXBeginScrub(player);
    // This takes everything up to the stop, so kNXPlayStop has to come before kNXScrubStart, the
    // next notice to be taken.
    player.TakeUntilStopped();
    player.Seek(AtNTSC(100));
    EXPECT_TRUE(player.ShowsFrame(100));
    NXEndScrub(player);
    // The elements of a braced list are evaluated from left to right, so the notices keep their
    // order.
    EXPECT_THAT(GetCodes({player.notices.Take(), player.notices.Take()}), ElementsAre(kNXScrubStart, kNXScrubStopped));
    EXPECT_EQ(player.notices.Await(kNXPlayStart).time, AtNTSC(100));

    // A seek does not stop it.
    player.Seek(AtNTSC(230));
    const std::vector<Notice> rest = player.TakeUntilStopped();
    EXPECT_EQ(std::ranges::count(rest, kNXPlayStart, &Notice::status), 0);
    EXPECT_EQ(rest.back().time, AtNTSC(239));
}

TEST_F(TransportTest, APauseStopsOnTheFrameThatIsShownAndPlaysOnFromIt)
{
    const OpenedClip opened(MakeNumberedClip("60000/1001", 600, true));
    // The handler refers to these two variables, so they stand before the player and outlive it.
    // shownAtPause is a plain optional, which the test reads only after taking the stop.
    std::atomic<int> framesBeforePause = 0;
    std::optional<Time64> shownAtPause;
    // The counter meets zero once in a run and then goes below it, so the frame announced by the
    // stop does not pause again.
    TestPlayer player(Device::kOpenGL, 320, 180, [&](_NXResult& inResult) {
        if (inResult.status == kNXNextFrame && --framesBeforePause == 0) {
            // A host that takes its time: the sound goes on meanwhile, but no other frame can be shown.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            shownAtPause = inResult.time;
            NXPause(inResult.object);
        }
    });
    player.Bind(opened);

    Time64 start;
    for (int pause = 0; pause < 12; ++pause) {
        SCOPED_TRACE(pause);
        framesBeforePause = 3 + pause % 4;
        ASSERT_TRUE(NXPlay(player, false));
        const std::vector<Notice> notices = player.TakeUntilStopped();
        EXPECT_EQ(notices.front().time, start);
        ASSERT_TRUE(shownAtPause);
        EXPECT_EQ(notices.back().time, *shownAtPause);
        EXPECT_EQ(player.GetPosition().position, *shownAtPause);
        // Turns the time back into a frame number: 7007/60000 gives 7007 * 60'000 / 60'000 / 1001
        // = 7.
        EXPECT_TRUE(
            player.ShowsFrame(static_cast<int>(shownAtPause->numerator * 60'000 / shownAtPause->denominator / 1001)));
        // Emptying the optional makes the next pass fail if its pause never happens; the time it
        // held is where that run must start.
        start = *std::exchange(shownAtPause, std::nullopt);
    }
}

TEST_F(TransportTest, ALoopStaysInsideItsRange)
{
    const Path clip = MakeNumberedClip("30000/1001", 240, true);
    const std::pair<Path, Time64> cases[] = {{clip, {1001, 30'000}},
                                             {WriteDocument(MakeDocument("video", {clip}, 7)), {1, 30}}};
    for (const auto& [file, frameDuration] : cases) {
        SCOPED_TRACE(file);
        const auto at = [&](int inFrame) {
            return Time64{inFrame * frameDuration.numerator, frameDuration.denominator};
        };
        const OpenedClip opened(file);
        TestPlayer player;
        player.Bind(opened);
        const NXInOutPoint range{at(86), at(96), true};
        NXSetPlayerInOutPoint(player, &range);
        // Setting a range that leaves out the current position moves the player to the range's
        // start.
        EXPECT_EQ(player.GetPosition().frame, 86);

        // Starting inside the range shows that a loop returns to the range's start, not to the run's.
        player.Seek(at(92));
        ASSERT_TRUE(NXPlay(player, true));
        Time64 previous;
        for (int wraps = 0; wraps < 3;) {
            const Notice notice = player.notices.Take();
            ASSERT_NE(notice.status, kNXPlayStop);
            ASSERT_TRUE(notice.time >= at(86) && notice.time <= at(95)) << NXSeconds(notice.time);
            // Going from 95 back to 86 counts as a wrap, and so does going back to 87 if 86 was
            // dropped. A return to 92, where the run began, does not count, so three such laps
            // would not end the loop.
            wraps += notice.time < previous && notice.time < at(92);
            previous = notice.time;
        }
        ASSERT_TRUE(NXPlay(player, false));
        EXPECT_EQ(player.TakeUntilStopped().back().time, at(95));

        const NXInOutPoint empty{at(3), at(3), false};
        NXSetPlayerInOutPoint(player, &empty);
        EXPECT_FALSE(NXPlay(player, false));
    }
}

TEST_F(TransportTest, AScrubThatEndsAtTheEndDoesNotResumePlayback)
{
    const OpenedClip opened(MakeNumberedClip("30", 24, true));
    TestPlayer player;
    player.Bind(opened);
    ASSERT_TRUE(NXPlay(player, true));
    player.notices.Await(kNXPlayStart);
    NXBeginScrub(player);
    // 24/30 is the end of the clip, one past the last picture, and is held at 23/30. Looping was
    // on, yet the player has to stay stopped there.
    player.Seek({24, 30});
    NXEndScrub(player);
    EXPECT_TRUE(NXIsStopped(player) && !NXIsPaused(player));
    EXPECT_EQ(player.notices.Await(kNXScrubStopped).time, (Time64{23, 30}));
    EXPECT_TRUE(player.ShowsFrame(23));
}

TEST_F(TransportTest, ReportsHowPlaybackWent)
{
    const OpenedClip opened(MakeNumberedClip("30000/1001", 240, true));
    TestPlayer player;
    std::vector<NXProfileEntry> profile;
    NXPerformanceData data{.context = &profile};
    data.profileCallback = [](const NXProfileEntry* inEntry, bool, void* ioProfile) {
        static_cast<std::vector<NXProfileEntry>*>(ioProfile)->push_back(*inEntry);
    };
    NXGetPerformanceData(player, &data);
    // -1 stands for a count that is not available: here no clip is bound, and further down the run
    // is still going.
    EXPECT_EQ(data.droppedFrames, -1);

    player.Bind(opened);
    ASSERT_TRUE(NXPlay(player, true));
    player.notices.TakeFirst([&](const Notice&) { return NXGetPlayRate(player).numerator != 0; });
    // The rate is the duration of a frame and not a number of frames: at 30000/1001 a frame lasts
    // about 0.033 s.
    EXPECT_GT(NXSeconds(NXGetPlayRate(player)), 0.02);
    NXGetPerformanceData(player, &data);
    EXPECT_TRUE(data.displayedFrames > 0 && data.droppedFrames == -1 && profile.empty());

    NXPause(player);
    player.TakeUntilStopped();
    EXPECT_EQ(NXGetPlayRate(player).numerator, 0);
    NXGetPerformanceData(player, &data);
    // The count of drops and the profile entries are handed over once the run has stopped, so the
    // stop is awaited first.
    EXPECT_GE(data.droppedFrames, 0);
    ASSERT_GE(profile.size(), 2u);
    EXPECT_EQ(profile.front().stageTimes[0], 0);
    EXPECT_GE(profile.back().stageTimes[3], 1'000'000'000);
    EXPECT_GT(std::ranges::max(profile, {}, &NXProfileEntry::frame).frame, 0);
    EXPECT_STREQ(profile.back().stageNames[3], "kProfileDone");
}

} // namespace
} // namespace nuvexatest
