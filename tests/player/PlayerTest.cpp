/*
 * Tests the player without a sound device or real media. Open builds a Player from an audio stream
 * and a picture stream over ScriptedRenderer objects, and routes its signals and callbacks into
 * mailboxes. StartAt starts a run and waits for its signal, Pull then takes samples as a device
 * would and so moves time on, and the mailboxes tell what was started, stopped, shown or reported.
 * Sample values equal their position, which makes a lost, repeated or misplaced sample visible.
 */
#include "libs/player/Player.h"
#include "libs/player/ClipAudioStream.h"
#include "libs/player/ClipVideoStream.h"
#include "tests/support/Mailbox.h"

#include <gmock/gmock.h>

#include <numeric>

// The tests stand in for the audio device and for the renderers, and so decide when time passes and media arrives.
namespace tovikplayer {
namespace {

using nuvexatest::Mailbox;
using processcoordination::BinaryReference;
using testing::ElementsAre;
using tovikcore::Guid;
using tovikmediatypes::RatioTime;
using enum tovikmediatypes::AudioChannelDescription;

constexpr int64_t kRate = 48'000;
constexpr int64_t kBlock = AudioPrefetchSource::kSamplesPerFrame;
constexpr int64_t kSamplesPerPicture = kRate / 25;

// Answers at once, unless it is told to hold its answers back or to fail.
class ScriptedRenderer final : public vantrel::AudioRenderer, public vantrel::VideoRenderer {
public:
    // Sample n of channel c has the value n + c / 4.
    void RenderAudioAtTime(vantrel::RenderCompletion inCompletion, const Guid& inId, const RatioTime& inTime) override
    {
        auto block = processcoordination::GetPrivateBinaryData(kBlock * channelCount * sizeof(float));
        const processcoordination::ScopedBinaryData data(*block);
        // The numerator is the sample number only when the time falls on a whole sample, so that
        // the product has a denominator of 1.
        const int64_t start = (inTime * kRate).numerator();
        // The block is interleaved: with two channels, i = 5 is sample 2 of channel 1 and gets
        // start + 2.25. Quarters stay exact in a float at the positions used here, which are below
        // 960'000.
        for (int64_t i = 0; i < kBlock * channelCount; ++i)
            data.Get<float>()[i] = static_cast<float>(start + i / channelCount) + 0.25f * (i % channelCount);
        Answer(inCompletion, inId, block);
    }

    void RenderVideo(vantrel::RenderCompletion inCompletion, const Guid& inId, const RatioTime&) override
    {
        const auto header = *tovikmediatypes::MakeVideoFrameHeader({.width = 2, .height = 2});
        auto block = processcoordination::GetPrivateBinaryData(header.totalSize);
        tovikmediatypes::WriteVideoFrameHeader(processcoordination::ScopedBinaryData(*block).Get(), header);
        Answer(inCompletion, inId, block);
    }

    void RenderAudio(vantrel::RenderCompletion, const Guid&) override { FAIL(); }
    // Cancelling does nothing, so a held answer can still be delivered long after the player has
    // lost interest in it.
    void CancelAudioRender(const Guid&) override {}
    void CancelVideoRender(const Guid&) override {}

    int64_t channelCount = 2;
    std::atomic<bool> holding = false;
    std::atomic<bool> failing = false;
    std::atomic<int> requestCount = 0;
    Mailbox<tovikcore::Task> held;

private:
    void Answer(const vantrel::RenderCompletion& inCompletion, const Guid& inId,
                std::shared_ptr<BinaryReference> inBlock)
    {
        ++requestCount;
        // Whether the answer is a failure is settled when the request arrives; changing the flag
        // later does not alter an answer that is already held.
        const tovikcore::Task answer = failing ? std::bind_front(inCompletion, inId, decltype(inBlock){}, -1)
                                               : std::bind_front(inCompletion, inId, inBlock, 0);
        holding ? held.Put(answer) : answer();
    }
};

std::vector<float> Ramp(int64_t inFirst, int64_t inCount)
{
    std::vector<float> samples(static_cast<size_t>(inCount));
    std::iota(samples.begin(), samples.end(), static_cast<float>(inFirst));
    return samples;
}

class PlayerTest : public testing::Test {
protected:
    PlayerTest() { EXPECT_TRUE(Initialize()); }
    // This runs before the members are destroyed, so the library is told to end while mPlayer may
    // still hold a player.
    ~PlayerTest() override { Terminate(); }

    // A zero frame duration gives a player without pictures.
    void Open(const tovikmediatypes::AudioChannelLayout& inLayout = {kFrontLeft, kFrontRight},
              const RatioTime& inFrameDuration = {1, 25})
    {
        const RatioTime duration = 20;
        mSound->channelCount = std::ssize(inLayout);
        mPlayer =
            Player::Create(std::make_shared<ClipAudioStream>(mSound, kRate, inLayout, duration),
                           inFrameDuration.numerator() == 0
                               ? nullptr
                               : std::make_shared<ClipVideoStream>(mPictures, mStills, inFrameDuration, duration));
        mPlayer->GetStartedSignal().connect([this](auto&, auto& inAt) { mStarts.Put(inAt.sample); });
        mPlayer->GetStoppedSignal().connect([this](auto&, auto& inAt) { mStops.Put(inAt.sample); });
        mPlayer->SetErrorCallback([this] { mErrors.Put(true); });
        mPlayer->SetDisplayBitmapCallback([this](const VideoFrameDisplayInfo& inFrame) {
            // A refused frame does not reach mShown, so tests see only the frames that were taken.
            if (mRefusals > 0 && mRefusals--)
                return false;
            mShown.Put(inFrame.frameNumber);
            return true;
        });
    }

    void StartAt(int64_t inSample)
    {
        mPlayer->SetStartTime(inSample);
        mPlayer->Start();
        ASSERT_EQ(mStarts.Take(), inSample);
    }

    // Queues up behind the thread's next refill.
    static void AwaitRefill(LibraryThread inThread)
    {
        // The tasks refer to this local, which is sound only because Take waits until the inner
        // one has run.
        Mailbox<bool> done;
        PostTo(inThread, [&] {
            PostTo(
                inThread, [&] { done.Put(true); }, std::chrono::milliseconds(11));
        });
        done.Take();
    }

    // Answers the left channel.
    std::vector<float> Pull(int64_t inCount)
    {
        std::vector<float> left(static_cast<size_t>(inCount));
        mRight = left;
        // Pulls in pieces and lets the prefetch thread refill before each one, since a single
        // large pull could run past what is queued. 25'000 samples become 10'007, 10'007 and
        // 4'986.
        for (int64_t done = 0; done < inCount; done += 10'007) {
            AwaitRefill(LibraryThread::kAudioPrefetch);
            const std::array channels = {left.data() + done, mRight.data() + done};
            mPlayer->GetMasterPlaybackStream()->Pull(channels.data(), std::min<int64_t>(inCount - done, 10'007));
        }
        return left;
    }

    const std::shared_ptr<ScriptedRenderer> mSound = std::make_shared<ScriptedRenderer>();
    const std::shared_ptr<ScriptedRenderer> mPictures = std::make_shared<ScriptedRenderer>();
    const std::shared_ptr<ScriptedRenderer> mStills = std::make_shared<ScriptedRenderer>();
    Mailbox<int64_t> mStarts, mStops, mShown;
    Mailbox<bool> mErrors;
    std::atomic<int> mRefusals = 0;
    std::vector<float> mRight;
    // Declared last and so destroyed first, before the mailboxes that its callbacks write to.
    std::shared_ptr<Player> mPlayer;
};

TEST_F(PlayerTest, PlaysEverySampleOnceAcrossBlocksPausesAndLoops)
{
    constexpr int64_t kFirst = 20'000, kLast = 70'000, kLength = kLast - kFirst + 1;
    Open({kFrontLeft, kFrontRight}, 0);
    mPlayer->SetPlayRange(kFirst, kLast);

    StartAt(30'000);
    EXPECT_EQ(Pull(5'000), Ramp(30'000, 5'000));
    mPlayer->StopSynchronous();
    EXPECT_EQ(mStops.Take(), 35'000);
    EXPECT_EQ(Pull(100), std::vector<float>(100));

    // The loop is switched on after the queue has reached the end, and off again in the middle of a lap.
    StartAt(35'000);
    // This stops one short of the end, at 69'999, so that sample 70'000 is still to be played when
    // looping is switched on.
    EXPECT_EQ(Pull(kLast - 35'000), Ramp(35'000, kLast - 35'000));
    mPlayer->SetLooping(true);
    EXPECT_THAT(Pull(2), ElementsAre(kLast, kFirst));
    EXPECT_EQ(Pull(kLength - 1), Ramp(kFirst + 1, kLength - 1));
    // The lap of 50'001 samples is left with two to go. Once looping is off, these play, silence
    // follows, and the stop names the last sample and not the one after it.
    EXPECT_EQ(Pull(kLength - 2), Ramp(kFirst, kLength - 2));
    mPlayer->SetLooping(false);
    EXPECT_THAT(Pull(4), ElementsAre(kLast - 1, kLast, 0, 0));
    EXPECT_EQ(mStops.Take(), kLast);
    EXPECT_TRUE(mPlayer->IsStopped());
}

TEST_F(PlayerTest, APauseKeepsThePictureThatIsOnTheScreen)
{
    Open();
    StartAt(0);
    // The device has taken two seconds, as one with deep buffers may, and the clock has yet to get there.
    Pull(2 * kRate);
    mPlayer->StopSynchronous();
    const int64_t stop = mStops.Take();
    EXPECT_LT(stop, 2 * kRate);
    // A stop at sample 5'000, for example, belongs to picture 5'000 / 1'920 = 2.
    EXPECT_EQ(mShown.TakeAll().back(), stop / kSamplesPerPicture);
    EXPECT_EQ(mPlayer->GetPosition().sample, stop);

    // At the end the run goes on after the last sample, so that a new start goes back to the beginning.
    StartAt(20 * kRate - 100);
    Pull(200);
    EXPECT_EQ(mStops.Take(), 20 * kRate - 1);
}

TEST_F(PlayerTest, ARunThatIsNotToStopAtItsEndHoldsThereUntilItIsToldToStop)
{
    constexpr int64_t kLastSample = 20 * kRate - 1;
    Open();
    mPlayer->SetStopAtEndTime(false);
    StartAt(kLastSample - 100);
    Pull(200);
    // The clock passes the end within milliseconds of the device's last pull, and the player looks at it at least
    // every 50 ms; a player that stops at its end would have stopped by the time this arrives.
    mShown.TakeFirst([](int64_t inFrame) { return inFrame == kLastSample / kSamplesPerPicture; });
    Mailbox<bool> looked;
    PostTo(
        LibraryThread::kMain, [&] { looked.Put(true); }, std::chrono::milliseconds(250));
    looked.Take();
    ASSERT_TRUE(mPlayer->IsPlaying());
    ASSERT_TRUE(mStops.TakeAll().empty());

    // The clock is already past the end, so the stop follows from this call and still names the
    // last sample.
    mPlayer->SetStopAtEndTime(true);
    EXPECT_EQ(mStops.Take(), kLastSample);
    EXPECT_TRUE(mPlayer->IsStopped());
}

TEST_F(PlayerTest, AnUnderrunIsSilentAndSoundReturnsInItsPlace)
{
    Open();
    StartAt(0);
    // Blocks requested before this are answered, and they last for exactly four blocks of sound.
    // Time goes on through the silence that follows, so sound comes back at 4 + 5 blocks and 7
    // samples, not where it broke off.
    mSound->holding = true;
    EXPECT_EQ(Pull(4 * kBlock), Ramp(0, 4 * kBlock));
    EXPECT_EQ(Pull(5 * kBlock + 7), std::vector<float>(5 * kBlock + 7));

    // The late answers include some whose slots have been given to other blocks since.
    AwaitRefill(LibraryThread::kAudioPrefetch);
    mSound->holding = false;
    for (const tovikcore::Task& answer : mSound->held.TakeAll())
        answer();
    EXPECT_EQ(Pull(5 * kBlock), Ramp(9 * kBlock + 7, 5 * kBlock));
}

TEST_F(PlayerTest, FoldsAnyLayoutDownToStereo)
{
    Open({kFrontCenter});
    StartAt(8);
    EXPECT_THAT(Pull(1), ElementsAre(8));
    EXPECT_THAT(mRight, ElementsAre(8));

    Open({kFrontLeft, kFrontRight, kFrontCenter, kLowFrequency, kSideLeft, kSideRight});
    StartAt(8);
    // Sample 8 has the values 8, 8.25, 8.5, 8.75, 9 and 9.25 in channel order. The centre and the
    // side channel are added at 1 / sqrt(2), and the low-frequency channel with its 8.75 is left
    // out.
    EXPECT_NEAR(Pull(1)[0], 8.0 + (8.5 + 9.0) / std::sqrt(2), 1e-4);
    EXPECT_NEAR(mRight[0], 8.25 + (8.5 + 9.25) / std::sqrt(2), 1e-4);
}

TEST_F(PlayerTest, ShowsTheNewestDueFrameAndListsTheOthersAsDropped)
{
    Open();
    mPictures->holding = true;
    mRefusals = 1;
    mPlayer->Start();
    std::vector<tovikcore::Task> answers;
    for (size_t frame = 0; frame < 7; ++frame)
        answers.push_back(mPictures->held.Take());
    // Frames 1 to 3 are left unanswered, so 4 is the newest that is both ready and due.
    for (const size_t frame : {0, 4, 5, 6})
        answers[frame]();
    // Waits until frame 0 has been offered and refused, which is why it is listed as dropped.
    while (mRefusals > 0)
        AwaitRefill(LibraryThread::kMain);

    // The clock comes to rest inside frame 4, so 5 and 6 are ready but not due.
    Pull(4 * kSamplesPerPicture + 10);
    EXPECT_EQ(mShown.Take(), 4);
    // Frame 2 arrives after 4 has been shown and must not appear.
    answers[2]();
    mPlayer->StopSynchronous();
    mStops.Take();

    EXPECT_THAT(mShown.TakeAll(), testing::IsEmpty());
    const auto frame = [](int64_t inNumber) { return testing::Field(&DroppedFrameInfo::frameNumber, inNumber); };
    EXPECT_THAT(mPlayer->GetVideoPlaybackStream()->GetDroppedFrameInfo(),
                ElementsAre(frame(0), frame(1), frame(2), frame(3)));
}

TEST_F(PlayerTest, StartsWithoutPicturesThatDoNotComeAndSkipsAheadWhenTheyDo)
{
    Open();
    mPictures->holding = true;
    StartAt(0);
    Pull(60 * kSamplesPerPicture + 10);
    while (mPlayer->GetPosition().frame < 60)
        AwaitRefill(LibraryThread::kVideoPrefetch);

    mPictures->holding = false;
    mPictures->held.Take()();
    // Frame 0 is 60 pictures late but is shown, as nothing else has been. After 25 more pictures
    // of sound the next one is 60 + 25 = 85, with none of those between.
    EXPECT_EQ(mShown.Take(), 0);
    Pull(25 * kSamplesPerPicture);
    EXPECT_EQ(mShown.Take(), 85);
}

TEST_F(PlayerTest, ARangeOfFramesThatBeginBetweenSamplesShowsNoNeighbour)
{
    Open({kFrontLeft, kFrontRight}, {1001, 60'000});
    for (int64_t first = 1; first <= 5; ++first) {
        const double samplesPerFrame = 800.8;
        // For first = 1 the range is samples 800 to 2402. Sample 800 still belongs to frame 0, as
        // frame 1 begins at 800.8, and frame 3 begins at 2402.4, yet only frames 1 and 2 may be
        // shown. The small offsets keep rounding from moving exact products such as 5 * 800.8 =
        // 4004 by a sample.
        mPlayer->SetPlayRange(std::floor(first * samplesPerFrame + 1e-6),
                              std::ceil((first + 2) * samplesPerFrame - 1e-6) - 1);
        mPlayer->SetStartTime(0);
        mPlayer->Start();
        EXPECT_EQ(mShown.Take(), first);
        Pull(2000);
        mStops.Take();
        EXPECT_THAT(mShown.TakeAll(), ElementsAre(first + 1));
    }
}

TEST_F(PlayerTest, AStoppedPlayerRendersOnlyItsLatestPositionAndOffersItUntilItIsTaken)
{
    Open();
    mStills->holding = true;
    mPlayer->SetAlwaysDoFrameUpdates(true);
    mPlayer->Activate();
    const tovikcore::Task first = mStills->held.Take();
    // While the first request is unanswered, the later positions replace one another, so only
    // frame 100 is requested afterwards.
    for (int64_t frame = 1; frame <= 100; ++frame)
        mPlayer->SetPosition(frame * kSamplesPerPicture);
    mStills->holding = false;
    first();
    EXPECT_EQ(mShown.Take(), 0);
    EXPECT_EQ(mShown.Take(), 100);
    EXPECT_EQ(mStills->requestCount, 2);

    // The frame is offered again after each of the five refusals and taken at the sixth offer.
    mRefusals = 5;
    mPlayer->SetPosition(7 * kSamplesPerPicture);
    EXPECT_EQ(mShown.Take(), 7);
}

TEST_F(PlayerTest, ReportsMediaThatCannotBeRendered)
{
    for (const auto& renderer : {mSound, mPictures}) {
        Open();
        renderer->failing = true;
        StartAt(0);
        mErrors.Take();
        mPlayer->StopSynchronous();
        renderer->failing = false;
    }
    mStills->failing = true;
    mPlayer->SetAlwaysDoFrameUpdates(true);
    mErrors.Take();
}

TEST_F(PlayerTest, AHandlerMayUseAndReleaseThePlayerAndEndTheLibrary)
{
    Open();
    Mailbox<bool> released;
    mPlayer->GetReleasedSignal().connect([&] { released.Put(true); });
    mPlayer->GetStartedSignal().connect([](const std::shared_ptr<Player>& inPlayer, auto&) {
        inPlayer->StopSynchronous();
        Terminate();
    });
    mPlayer->GetStoppedSignal().connect([this](auto&, auto&) { mPlayer.reset(); });
    // The copy keeps the player alive during Start, as the stop handler may release mPlayer
    // meanwhile.
    std::shared_ptr(mPlayer)->Start();
    released.Take();

    // The handler has already called Terminate, so the library is started again for this second
    // run and for the fixture's own Terminate.
    ASSERT_TRUE(Initialize());
    Open();
    // Removes the start of the first run, which StartAt would otherwise take for its own.
    mStarts.TakeAll();
    StartAt(5);
    EXPECT_EQ(Pull(3), Ramp(5, 3));
}

} // namespace
} // namespace tovikplayer
