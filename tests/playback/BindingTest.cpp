/*
 * Binds clips to players and checks what survives rebinding, closing, freeing and use from several
 * threads. The first tests follow one or two players by their pictures and notices. The next two
 * free players while callbacks are running, from outside and from another player's callback. The
 * Stress class then performs random actions on two players from the test's thread and from their
 * callbacks; a mutex per seat guards a player, and one shared mutex guards the random numbers and
 * the open clips.
 */
#include "tests/support/Commands.h"
#include "tests/support/OpenedClip.h"
#include "tests/support/player/TestPlayer.h"

#include <gmock/gmock.h>

#include <latch>
#include <random>

namespace nuvexatest {
namespace {

class BindingTest : public PlaybackTest {
protected:
    BindingTest() { WriteFile(mDocument, MakeDocument("video", {mClip, mClip}, 0.8)); }

    // Initialised in this order, before the constructor body writes the document. 24 frames at 30
    // a second last 0.8 s, which matches the 0.8 passed to MakeDocument.
    const TemporaryFolder mFolder;
    const Path mClip = MakeNumberedClip("30", 24, true);
    const Path mDocument = mFolder / "film.json";
};

TEST_F(BindingTest, AnUnboundPlayerDoesNothingAndAFailedClipIsRefused)
{
    TestPlayer player;
    player.Seek({1, 1});
    NXBeginScrub(player);
    NXEndScrub(player);
    EXPECT_FALSE(NXPlay(player, false) || NXReadyToPlay(player) || NXIsStopped(player) || NXIsPaused(player));
    EXPECT_EQ(player.GetPosition().position, Time64{});

    const OpenedClip opened(mClip), missing(mFolder / "missing.mp4");
    player.Bind(opened);
    EXPECT_FALSE(NXBindClipToPlayer(player, missing, nullptr, nullptr, nullptr));
    // The refused clip must not have replaced the one bound before, which still answers a seek.
    player.Seek({7, 30});
    EXPECT_TRUE(player.ShowsFrame(7));
    EXPECT_THAT(player.notices.TakeAll(), testing::IsEmpty());
}

TEST_F(BindingTest, RebindingAndASecondPlayerGiveTheSamePictures)
{
    for (const Path& file : {mClip, mDocument}) {
        SCOPED_TRACE(file);
        OpenedClip opened(file);
        TestPlayer first, second;
        const auto pictureOf = [](TestPlayer& ioPlayer, int inFrame) {
            ioPlayer.Seek({inFrame, 30});
            EXPECT_TRUE(ioPlayer.ShowsFrame(inFrame));
            return ioPlayer.window.Read();
        };
        first.Bind(opened);
        const Picture picture = pictureOf(first, 13);

        // In mid-play, and with null options, which keep the window.
        ASSERT_TRUE(NXPlay(first, true));
        first.notices.Await(kNXNextFrame);
        // Binding no clip stops the playing and leaves the player not ready.
        ASSERT_TRUE(NXBindClipToPlayer(first, nullptr, nullptr, nullptr, nullptr));
        first.TakeUntilStopped();
        EXPECT_FALSE(NXReadyToPlay(first));
        ASSERT_TRUE(NXBindClipToPlayer(first, opened, nullptr, Listener::Callback, &first.bindingNotices));
        EXPECT_EQ(first.bindingNotices.Take().status, kNXSuccess);
        EXPECT_TRUE(first.ShowsFrame(0));
        EXPECT_TRUE(IsNear(pictureOf(first, 13), picture, 0));

        // Both go on, even once the host has closed what they play.
        second.Bind(opened);
        opened.Close();
        ASSERT_TRUE(NXPlay(first, true));
        EXPECT_TRUE(IsNear(pictureOf(second, 13), picture, 0));
        NXPause(first);
        second.Free();
        pictureOf(first, 2);
        EXPECT_TRUE(IsNear(pictureOf(first, 13), picture, 0));
    }
}

TEST_F(BindingTest, FreeingWaitsForACallbackThatIsRunning)
{
    const OpenedClip opened(mClip);
    NXHandle player = nullptr;
    Mailbox<bool> entered;
    std::atomic<bool> freeing = false, left = false;
    Listener listener([&](_NXResult&) {
        entered.Put(true);
        // The player stays usable from its callback while the other thread waits.
        for (int callsLeft = 20'000; callsLeft > 0; callsLeft -= freeing)
            NXPlaying(player);
        left = true;
    });
    player = NXNewPlayer(nullptr, nullptr, nullptr);
    ASSERT_TRUE(NXBindClipToPlayer(player, opened, nullptr, Listener::Callback, &listener));
    entered.Take();
    // Set before the free, or the callback would never end and the free would wait for it forever.
    freeing = true;
    NXFreePlayer(player);
    EXPECT_TRUE(left);
}

TEST_F(BindingTest, TwoCallbacksMayFreeEachOthersPlayer)
{
    const OpenedClip opened(mClip);
    std::array<NXHandle, 2> players{};
    std::latch bothInside(2);
    const auto freeOther = [&](size_t inOther) {
        return [&, inOther](_NXResult&) {
            // Neither frees before both callbacks run, so each free meets a running callback of
            // the player it frees. Waiting for that callback on both sides would hang.
            bothInside.arrive_and_wait();
            NXFreePlayer(players[inOther]);
        };
    };

    // One is called on the player library's thread, the other on the sequence thread.
    Listener playback(freeOther(1)), binding(freeOther(0)), ready;
    players = {NXNewPlayer(nullptr, Listener::Callback, &playback), NXNewPlayer(nullptr, nullptr, nullptr)};
    NXBindClipToPlayer(players[0], opened, nullptr, Listener::Callback, &ready);
    ready.Take();
    NXBeginScrub(players[0]);
    NXBindClipToPlayer(players[1], opened, nullptr, Listener::Callback, &binding);
    playback.Take();
    binding.Take();
}

// Two players and three files, used at random by the test's thread and by the players' own callbacks.
class Stress {
public:
    explicit Stress(std::vector<Path> inFiles) : mFiles(std::move(inFiles)), mClips(mFiles.size()) {}

    void Run(int inSteps)
    {
        for (int step = 0; step < inSteps; ++step) {
            Seat& seat = mSeats[Pick(2)];
            if (Pick(15) == 0)
                Reopen(Pick(mFiles.size()));
            Act(seat);
            // Pauses of every length let each action meet the engine in every state.
            std::this_thread::sleep_for(std::chrono::microseconds(Pick(2) << Pick(16)));
        }
        // Set before the seats are locked: a callback that gets a seat after it was freed then
        // returns instead of making a new player.
        mEnded = true;
        for (Seat& seat : mSeats) {
            const std::lock_guard lock(seat.mutex);
            Free(seat);
        }
    }

    int GetFrameNotices() const { return mFrameNotices; }

private:
    // The refcon of one player. It outlives the player, so that a late callback is seen for what it is.
    struct Life {
        Stress& stress;
        // Set once NXFreePlayer has returned; a callback that finds it set came too late.
        std::atomic<bool> freed = false;
    };

    struct Seat {
        std::mutex mutex;
        TestWindow window{64, 36};
        NXHandle player = nullptr;
        // A deque, because adding a life leaves the addresses of earlier ones valid, and the
        // players hold those as refcons. The last belongs to the newest player.
        std::deque<Life> lives;
    };

    size_t Pick(size_t inCount)
    {
        // The test's thread and the callbacks share the generator. The mutex isn't recursive, so a
        // caller must not hold it.
        const std::lock_guard lock(mMutex);
        return mRandom() % inCount;
    }

    void Reopen(size_t inIndex)
    {
        auto clip = std::make_shared<OpenedClip>(mFiles[inIndex]);
        // The file is opened before the lock is taken, and the replaced clip is let go after it is
        // released, as clip is declared first.
        const std::lock_guard lock(mMutex);
        clip.swap(mClips[inIndex]);
    }

    static void Callback(_NXResult* inResult, NXStatusEnum inStatus)
    {
        Life& life = *static_cast<Life*>(inResult->refcon);
        EXPECT_FALSE(life.freed) << "status " << inStatus;
        EXPECT_TRUE(inStatus == kNXSuccess || (inStatus >= kNXPlayStart && inStatus <= kNXScrubStopped)) << inStatus;
        life.stress.mFrameNotices += inStatus == kNXNextFrame;
        if (life.stress.Pick(3) == 0)
            life.stress.Act(life.stress.mSeats[life.stress.Pick(2)]);
    }

    // The caller must hold the seat. Freeing may wait for a callback, which in turn gives up in
    // Act rather than wait for the seat.
    void Free(Seat& ioSeat)
    {
        if (!ioSeat.player)
            return;
        NXFreePlayer(std::exchange(ioSeat.player, nullptr));
        ioSeat.lives.back().freed = true;
    }

    void Act(Seat& ioSeat)
    {
        // Whoever has the seat may be waiting for this very callback.
        const std::unique_lock lock(ioSeat.mutex, std::try_to_lock);
        if (!lock || mEnded)
            return;
        const NXPlayerOptions options =
            MakePlayerOptions(ioSeat.window, std::array{Device::kOpenGL, Device::kDirect2D}[Pick(2)]);
        if (!ioSeat.player)
            ioSeat.player = NXNewPlayer(&options, Callback, &ioSeat.lives.emplace_back(*this));

        const NXHandle player = ioSeat.player;
        // In points lie at 0 to 9 thirtieths of a second and out points at 0 to 49, so an out
        // point may come before its in point.
        const NXInOutPoint range{{int64_t(Pick(10)), 30}, {int64_t(Pick(50)), 30}, true};
        // A player that isn't ready gets a clip. Otherwise the numbers weight the actions: 12 to
        // 19 play, which is 8 in 20.
        const size_t action = NXReadyToPlay(player) ? Pick(20) : 0;
        if (action == 0)
            Bind(ioSeat, options);
        else if (action == 1)
            Free(ioSeat);
        else if (action == 2)
            NXSetPlayerInOutPoint(player, &range);
        else if (action == 3)
            NXBeginScrub(player);
        else if (action < 6)
            NXEndScrub(player);
        else if (action < 8)
            NXPause(player);
        else if (action < 11)
            NXSetNextFramePos(player, &range.outPoint);
        else if (action == 11)
            ioSeat.window.Expose();
        else
            NXPlay(player, action % 2);
    }

    void Bind(Seat& ioSeat, const NXPlayerOptions& inOptions)
    {
        // Picked before mMutex is locked, since Pick locks it too. The shared pointer keeps the
        // clip open if Reopen replaces it meanwhile, and unlocking before the bind lets callbacks
        // pick numbers while it runs.
        const size_t index = Pick(mClips.size());
        std::unique_lock lock(mMutex);
        const std::shared_ptr<OpenedClip> clip = mClips[index];
        lock.unlock();
        NXBindClipToPlayer(ioSeat.player, clip ? NXHandle(*clip) : nullptr, &inOptions, Callback, &ioSeat.lives.back());
    }

    const std::vector<Path> mFiles;
    std::array<Seat, 2> mSeats;
    std::atomic<bool> mEnded = false;
    std::atomic<int> mFrameNotices = 0;

    std::mutex mMutex;
    std::mt19937 mRandom{static_cast<unsigned>(testing::UnitTest::GetInstance()->random_seed())};
    // A place is null until Reopen first fills it, and Bind then passes no clip.
    std::vector<std::shared_ptr<OpenedClip>> mClips;
};

TEST_F(BindingTest, RandomUseFromAnyThreadNeverHangsOrCallsLate)
{
    Stress stress({mClip, mDocument, MakeMedia("half-second.wav", "-f lavfi -i sine=r=22050:d=0.5")});
    stress.Run(1000);
    // Guards against a run in which nothing played.
    EXPECT_GT(stress.GetFrameNotices(), 0);
}

} // namespace
} // namespace nuvexatest
