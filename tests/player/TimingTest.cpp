/*
 * Checks which frames a cursor hands out while its range loops, ends or follows a play list, and
 * how a clock turns bursts of samples into a steady position. MakeCursor sets up the range; Walk
 * reads a frame and then moves on, after the last read too, so a test can change the cursor
 * between walks without seeing a frame twice.
 */
#include "libs/player/FrameCursor.h"
#include "libs/player/PlaybackClock.h"

#include <gmock/gmock.h>

namespace tovikplayer {
namespace {

using testing::ElementsAre;

FrameCursor MakeCursor(int64_t inStart, bool inLooping, int64_t inStep = 1)
{
    FrameCursor cursor(100);
    cursor.SetLoopBackFrame(10);
    cursor.SetEndFrame(20);
    cursor.Start(inStart, inStep);
    cursor.SetLooping(inLooping);
    return cursor;
}

std::vector<int64_t> Walk(FrameCursor& ioCursor, int inCount)
{
    std::vector<int64_t> frames;
    for (; inCount > 0; --inCount, ioCursor.UpdateFramePosition())
        frames.push_back(ioCursor.GetNextFrameNumber());
    return frames;
}

TEST(FrameCursor, WrapsInBothDirectionsOnlyWhileLooping)
{
    FrameCursor strided = MakeCursor(16, true, 3);
    // Both ends belong to the range of 10 to 20, so a loop has 11 frames: 19 plus 3 is 22, and 22
    // less 11 is 11.
    EXPECT_THAT(Walk(strided, 3), ElementsAre(16, 19, 11));
    strided.SetStepSize(1);
    EXPECT_THAT(Walk(strided, 2), ElementsAre(12, 13));
    strided.SetSpeed(-1, 13);
    EXPECT_THAT(Walk(strided, 4), ElementsAre(11, 10, 20, 19));

    FrameCursor once = MakeCursor(19, false);
    EXPECT_THAT(Walk(once, 2), ElementsAre(19, 20));
    once.SetLooping(true);
    EXPECT_THAT(Walk(once, 2), ElementsAre(10, 11));
    once.SetLooping(false);
    once.SetSpeed(-1, 3);
    // Without looping, backward play goes past the loop start at 10 and rests at 0.
    EXPECT_THAT(Walk(once, 3), ElementsAre(1, 0, 0));
}

TEST(FrameCursor, FollowsAPlayList)
{
    FrameCursor cursor = MakeCursor(0, true);
    cursor.SetPlayList({{0, 199}, {500, 699, 2}, {900, 999}}, 1);
    // A frame spans 100 units here: 500 to 699 gives 5 and 6, twice for the count of 2. After 9
    // the list resumes at entry 1.
    EXPECT_THAT(Walk(cursor, 10), ElementsAre(0, 1, 5, 6, 5, 6, 9, 5, 6, 5));
}

TEST(PlaybackClock, RunsSmoothlyThroughBurstsAndStandsStillWithTheDevice)
{
    constexpr int64_t kSamplesPerMillisecond = 48;
    PlaybackClock clock(48'000);
    clock.Reset(1000);

    // The device takes four blocks of 10 ms at a time.
    PlaybackClock::TimePoint now;
    int64_t previous = 1000;
    for (int milliseconds = 0; milliseconds < 2000; ++milliseconds, now += std::chrono::milliseconds(1)) {
        for (int block = 0; milliseconds % 40 == 0 && block < 4; ++block)
            clock.Advance(10 * kSamplesPerMillisecond, now);
        const int64_t position = clock.Read(now);
        ASSERT_GE(position, previous);
        ASSERT_LT(position - previous, 10 * kSamplesPerMillisecond);
        ASSERT_NEAR(position, 1000 + milliseconds * kSamplesPerMillisecond, 10 * kSamplesPerMillisecond);
        previous = position;
    }
    // The 50 bursts brought 96,000 samples, and the clock goes no further without more.
    EXPECT_EQ(clock.Read(now + std::chrono::hours(1)), 1000 + 2000 * kSamplesPerMillisecond);
}

} // namespace
} // namespace tovikplayer
