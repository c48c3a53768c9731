// NUVEXA_SOAK_SECONDS=600 keeps this going, with new seeds, for that long.
#include "libs/core/SharedSlot.h"
#include "tests/support/Descriptors.h"
#include "tests/support/Exporting.h"
#include "tests/support/NumberedMedia.h"
#include "tests/support/OpenedClip.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/player/TestPlayer.h"

#include <algorithm>
#include <array>
#include <list>
#include <random>

namespace nuvexatest {
namespace {

constexpr int kThreads = 3;
constexpr int kStepsPerThread = 60;
constexpr int kFrameCount = 30;

// One life of the engine. Threads and callbacks do whatever the dice say to a few shared objects, and an object is
// given up by whoever happens to let go of it last.
class RandomHost {
public:
    // One generator serves all the threads, so a seed fixes the sequence of rolls but not which
    // thread gets which.
    RandomHost(unsigned inSeed, std::vector<Path> inFiles) : mRandom(inSeed), mFiles(std::move(inFiles)) {}

    // The engine lives only as long as this call, while the contexts, the folder and the window
    // belong to the host and outlast it. Work stops in order: the threads are joined, new work is
    // refused, pending work is awaited, and only then are the slots emptied, before the engine
    // goes.
    void Run()
    {
        const ExportingEngine engine;
        mFormat = engine.GetFormatFor("film.mp4");
        {
            std::vector<std::jthread> threads;
            for (int i = 0; i < kThreads; ++i)
                threads.emplace_back([this] { Drive(); });
        }
        // A shutdown must not run beside other selectors.
        std::unique_lock lock(mMutex);
        mEnding = true;
        // Waiting releases the mutex, which EndWork needs to count down. An export counts as busy
        // until its creation callback has run, so no session can be stored after the slots are
        // emptied.
        mIdle.wait(lock, [this] { return mBusy == 0; });
        // Giving objects up with the mutex held would block a callback that rolls, since Roll
        // takes it too.
        lock.unlock();
        for (auto* slots : {&mSessions, &mPlayers, &mClips})
            std::ranges::for_each(*slots, [](Slot& ioSlot) { ioSlot.Exchange(nullptr); });
    }

    int GetLateCallbacks() const { return mLateCallbacks; }

private:
    // The refcon of one object's callbacks. It outlives the object, to catch one that comes late.
    struct Context {
        RandomHost& host;
        std::atomic<bool> succeeded = false;
        // Set only after the free function has returned, so callbacks that arrive during it are
        // not late.
        std::atomic<bool> gone = false;
        std::shared_ptr<const void> source; // Of a session that is being made.
    };

    struct Object {
        ~Object()
        {
            free(handle);
            context.gone = true;
        }

        NXHandle handle;
        int64_t (*free)(NXHandle);
        Context& context;
    };
    using Slot = tovikcore::SharedSlot<Object>;
    using Slots = std::array<Slot, 2>;

    static void OnResult(_NXResult* inResult, NXStatusEnum inStatus)
    {
        auto& context = *static_cast<Context*>(inResult->refcon);
        // A context that has no Object, such as the one for NXGetXMP, never becomes gone and so
        // never counts here.
        context.host.mLateCallbacks += context.gone;
        context.succeeded = context.succeeded || inStatus == kNXSuccess;
        context.host.MaybeAct();
    }

    static void OnSessionCreated(NXStatusEnum, BindingHeader* inSession, void* inContext)
    {
        auto& context = *static_cast<Context*>(inContext);
        RandomHost& host = context.host;
        if (inSession) {
            // Once it is in a slot, another thread may take the session out and free it, so it is
            // started first.
            NXRunRenderSession(inSession);
            host.Keep(host.mSessions, inSession, NXFreeRenderSession, context);
        }
        // This may be the last reference to the clip and close it, so it must go before EndWork
        // lets Run shut down.
        context.source.reset();
        host.EndWork();
    }

    // Exact frames from a clip of the thread's own show that the engine lives, and set the pace.
    void Drive()
    {
        const OpenedClip clip(mFiles.front());
        for (int step = 0; step < kStepsPerThread; ++step) {
            Act();
            const int frame = Roll(kFrameCount);
            EXPECT_EQ(ReadPictureNumber(clip.GetPicture({frame, 30})), frame);
        }
    }

    void MaybeAct()
    {
        if (Roll(4) == 0 && BeginWork()) {
            Act();
            EndWork();
        }
    }

    // Does one random thing. Missing objects are made first, so every later branch has a clip and
    // a player. Of the 20 rolls, 4 to 7 bind, 8 to 12 play, 13 to 15 set a position and 16 to 18
    // pause or scrub. A 2 with a clip that is not open falls through to the binding branch and
    // binds no clip.
    void Act()
    {
        // These references keep both objects alive through the calls below, even if another thread
        // replaces them in their slots.
        const auto clip = Pick(mClips).Get();
        const auto player = Pick(mPlayers).Get();
        const bool clipIsOpen = clip && clip->context.succeeded;
        // Rolls of 30 to 34 lie past the end of a film of 30 frames.
        const Time64 time{Roll(kFrameCount + 5), 30};
        const int choice = Roll(20);

        if (choice == 0 || !clip) {
            Context& context = NewContext();
            Keep(mClips, NXOpenClip(mFiles[Roll(mFiles.size())].u16string().c_str(), OnResult, &context), NXCloseClip,
                 context);
        } else if (choice == 1 || !player) {
            Context& context = NewContext();
            const NXPlayerOptions options = MakePlayerOptions(mWindow, Device(Roll(4)));
            Keep(mPlayers, NXNewPlayer(&options, OnResult, &context), NXFreePlayer, context);
        } else if (choice == 2 && clipIsOpen) {
            StartExport(clip);
        } else if (choice == 3) {
            if (const auto session = Pick(mSessions).Exchange(nullptr))
                NXCancelRenderSession(session->handle);
        } else if (choice < 8) {
            NXBindClipToPlayer(player->handle, clipIsOpen ? clip->handle : nullptr, nullptr, OnResult,
                               &player->context);
        } else if (choice < 13) {
            NXPlay(player->handle, Roll(2));
        } else if (choice < 16) {
            NXSetNextFramePos(player->handle, &time);
        } else if (choice < 19) {
            // For example, 17 gives index 1, NXBeginScrub.
            std::array{NXPause, NXBeginScrub, NXEndScrub}[choice - 16](player->handle);
        } else {
            NXGetXMP(clip->handle, OnResult, &NewContext(), nullptr);
        }
    }

    // Once the work has begun it stays open until OnSessionCreated ends it, so there is no EndWork
    // here.
    void StartExport(const std::shared_ptr<Object>& inClip)
    {
        if (!BeginWork())
            return;
        Context& context = NewContext();
        // Holds the clip open until the session has been made.
        context.source = inClip;
        const std::u16string output = (mFolder / (std::to_string(Roll(1000)) + ".mp4")).u16string();
        NXRenderSessionParams params{.format = mFormat,
                                     .videoSource = inClip->handle,
                                     .audioSource = inClip->handle,
                                     .sourcePath = output.c_str(),
                                     .outputPath = output.c_str()};
        NXGetSourceInfo(inClip->handle, &params.sourceInfo);
        NXMakeUniqueID(&params.sourceInfo.identifier);
        const auto onProgress = [](const _NXGUID*, float, void* inContext) {
            static_cast<Context*>(inContext)->host.MaybeAct();
        };
        NXNewRenderSession(&params, onProgress, nullptr, nullptr, nullptr, nullptr, &context, OnSessionCreated);
    }

    void Keep(Slots& ioSlots, NXHandle inHandle, int64_t (*inFree)(NXHandle), Context& ioContext)
    {
        EXPECT_TRUE(inHandle);
        // The object that was in the slot is freed here, unless another thread still holds it.
        Pick(ioSlots).Exchange(std::shared_ptr<Object>(new Object{inHandle, inFree, ioContext}));
    }

    Slot& Pick(Slots& ioSlots) { return ioSlots[Roll(ioSlots.size())]; }

    int Roll(size_t inSides)
    {
        const std::lock_guard lock(mMutex);
        return mRandom() % inSides;
    }

    Context& NewContext()
    {
        const std::lock_guard lock(mMutex);
        // A list never moves its elements, so the engine's pointers to them stay good. None is
        // removed while the host lives, since a callback may come late.
        return mContexts.emplace_back(*this);
    }

    // When it returns false nothing was counted, and the caller must not call EndWork. Checking
    // and counting under one lock keeps Run from seeing an idle host in between.
    bool BeginWork()
    {
        const std::lock_guard lock(mMutex);
        mBusy += !mEnding;
        return !mEnding;
    }

    void EndWork()
    {
        const std::lock_guard lock(mMutex);
        --mBusy;
        // With the lock held, Run cannot wake and go on to destroy the host before this call is
        // done.
        mIdle.notify_all();
    }

    std::mutex mMutex;
    std::condition_variable mIdle;
    std::mt19937 mRandom;
    std::list<Context> mContexts;
    int mBusy = 0;
    bool mEnding = false;

    const std::vector<Path> mFiles;
    const TemporaryFolder mFolder;
    const TestWindow mWindow{160, 90};
    _NXGUID mFormat{};
    Slots mClips, mPlayers, mSessions;
    std::atomic<int> mLateCallbacks = 0;
};

TEST(RandomHost, NeverHangsLeaksOrIsCalledLate)
{
    const ScopedVariable quiet("SDL_AUDIODRIVER", "none");
    const TemporaryFolder folder;
    const Path film = MakeNumberedClip("30", kFrameCount, true);
    const Path silentFilm = MakeNumberedClip("25", kFrameCount, false);
    WriteFile(folder / "film.json", MakeDocument("video", {film, silentFilm, film}, 0.4));
    WriteFile(folder / "broken.json", MakeDocument("video", {film, folder / "missing.mp4"}, 0.4));

    const char* soak = std::getenv("NUVEXA_SOAK_SECONDS");
    // Without the variable the end is now, and only the first four seeds run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(soak ? std::atoi(soak) : 0);
    size_t firstDescriptors = 0;
    for (unsigned seed = 0; seed < 4 || std::chrono::steady_clock::now() < end; ++seed) {
        SCOPED_TRACE(seed);
        RandomHost host(seed, {film, silentFilm, folder / "film.json", folder / "film.json", folder / "broken.json"});
        host.Run();
        ASSERT_EQ(host.GetLateCallbacks(), 0);

        // Decoders end on their own threads, so a few of the last life's files may still be open.
        firstDescriptors = seed == 0 ? CountOpenDescriptors() : firstDescriptors;
        // The first life sets the baseline, so a loss of six descriptors in each life fails by the
        // fourth, at 18 more.
        ASSERT_LT(CountOpenDescriptors(), firstDescriptors + 16);
    }
}

} // namespace

} // namespace nuvexatest
