/*
 * Takes an engine from its first initialisation to its last shutdown and checks what reaches the
 * host's callback on the way. A Listener collects the notices, and the tests take them from it in
 * the order in which they matter. Initialisations are counted, so a test that initialises twice
 * must shut down twice, or its engine would live on into the next test. Several tests end by
 * starting another engine, which shows that the one before left nothing in the way.
 */
#include "tests/support/Engine.h"

#include <atomic>
#include <future>

namespace nuvexatest {
namespace {

class Lifecycle : public testing::Test {
protected:
    Lifecycle() { LoadLibrary(); }

    // Each test gets a fixture of its own, so it may change a field here without touching the
    // others.
    NXHostInfo mHost = MakeHostInfo();
};

std::u16string PathIn(const Notice& inNotice)
{
    // The bytes are UTF-16 units without a terminator to look for, so the length comes from their
    // number: 10 bytes are 5 units.
    return {reinterpret_cast<const char16_t*>(inNotice.bytes.data()), inNotice.bytes.size() / sizeof(char16_t)};
}

TEST_F(Lifecycle, AnnouncesTheMediaServerToTheFixedHost)
{
    Listener listener;
    const NXHandle engine = NXInitNuvexaIF(Listener::Callback, &listener);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->function, gNuvexaFunction);

    const Notice line = listener.Take();
    EXPECT_EQ(line.status, kNXStatusText);
    EXPECT_EQ(line.bytes, "CreateSourceServer:Creating NXServer");
    EXPECT_EQ(line.objectKind, kNXObjectEngine);
    // A denominator of 0 is no valid time, which fits a line of text that belongs to no moment.
    EXPECT_EQ(line.time.denominator, 0);
    EXPECT_EQ(listener.Take().status, kNXSuccess);
    NXShutDownNuvexa(engine);
}

TEST_F(Lifecycle, CountsInitialisationsAndIgnoresASurplusShutdown)
{
    // No engine is running yet, so there is nothing to count down, and the initialisation below
    // must still work as a first one.
    NXShutDownNuvexa(nullptr);
    Listener listener;
    const NXHandle engine = NXInitNuvexaIF(&mHost, Listener::Callback, &listener);
    listener.Await(kNXSuccess);
    // Gives the same handle and raises the count to two. No host is needed, since the engine has
    // one already.
    EXPECT_EQ(NXInitNuvexaIF(nullptr, nullptr, nullptr), engine);

    // Lowers the count from two to one, so the engine must still answer the request for its
    // folder.
    NXShutDownNuvexa(engine);
    NXGetMediaCacheFolder(Listener::Callback, &listener);
    EXPECT_EQ(listener.Take().status, kNXMediaCacheFolder);

    NXShutDownNuvexa(engine);
    EXPECT_EQ(NXInitNuvexaIF(nullptr, nullptr, nullptr), nullptr) << "only a repeated one may go without a host";
}

TEST_F(Lifecycle, AFurtherInitialisationTakesOverTheCallback)
{
    // The first line is sent from inside the first call, before the media server is asked for.
    Listener second;
    // The inner call finds an engine already there, which is why it may go without a host. It puts
    // the second listener in place of the first, so the first keeps just the one line that set
    // this off.
    Listener first([&](_NXResult&) { NXInitNuvexaIF(nullptr, Listener::Callback, &second); });
    const NXHandle engine = NXInitNuvexaIF(&mHost, Listener::Callback, &first);
    EXPECT_EQ(second.Take().status, kNXSuccess);
    // Two initialisations were made, the outer and the inner, so two shutdowns are due.
    NXShutDownNuvexa(engine);
    NXShutDownNuvexa(engine);
    EXPECT_EQ(first.TakeAll().size(), 1u);
}

TEST_F(Lifecycle, AFailedInitialisationLeavesNothingBehind)
{
    Listener listener;
    // Each of the three fields must hold a number. Tried in turn are a text without digits, an
    // empty one, a number beyond 32 bits and none at all. The cast gives the null the same type as
    // the other texts, without which the list has no type.
    for (const auto field : {&NXHostInfo::version, &NXHostInfo::internalVersion, &NXHostInfo::buildNumber}) {
        for (const char* text : {"abc", "", "99999999999", static_cast<const char*>(nullptr)}) {
            NXHostInfo host = mHost;
            host.*field = text;
            EXPECT_EQ(NXInitNuvexaIF(&host, Listener::Callback, &listener), nullptr);
        }
    }
    EXPECT_TRUE(listener.TakeAll().empty());
    const ScopedEngine engine;
}

TEST_F(Lifecycle, NoCallbackFollowsAShutdownThatComesAtOnce)
{
    // Static, so that lambdas without a capture, as the C callbacks need, can reach them.
    static std::atomic<bool> sRunning;
    static std::atomic<int> sLate;
    const NXResultCallback callback = [](_NXResult*, NXStatusEnum) {
        std::this_thread::yield();
        // Adds 1 when a callback runs while no engine should be running. The yield before it gives
        // a shutdown the chance to overtake the callback.
        sLate += !sRunning;
    };
    // Round 0 shuts down at once and round 19 after 19 requests, then it starts over, so each
    // number of requests is met ten times.
    for (int round = 0; round < 200; ++round) {
        sRunning = true;
        const NXHandle engine = NXInitNuvexaIF(&mHost, callback, nullptr);
        ASSERT_NE(engine, nullptr);
        NXInitMemoryBalancer("Tests", [](uint64_t) { sLate += !sRunning; });
        // Lets the shutdown meet the connections at ever different stages.
        for (int turn = 0; turn < round % 20; ++turn) {
            NXGetMediaCacheFolder(callback, nullptr);
            std::this_thread::yield();
        }
        NXShutDownNuvexa(engine);
        // Cleared once the shutdown has returned. From here until the next round a callback counts
        // as late, and the yield gives one the time to show.
        sRunning = false;
        std::this_thread::yield();
    }
    EXPECT_EQ(sLate, 0);
}

TEST_F(Lifecycle, AHostMayShutDownFromInsideItsCallback)
{
    std::promise<void> started;
    Listener listener([&](_NXResult& inResult) {
        if (inResult.status == kNXSuccess) {
            // Holds the shutdown back until the initialisation has returned on the test's thread.
            // This needs the success to come on another thread: if it came from inside the call,
            // the wait would not end.
            started.get_future().wait();
            NXShutDownNuvexa(inResult.object);
        }
    });
    NXInitNuvexaIF(&mHost, Listener::Callback, &listener);
    started.set_value();
    listener.Await(kNXSuccess);
    const ScopedEngine next;
}

TEST_F(Lifecycle, TheMediaCacheFolderStartsAsTheHostsAndCanBeChanged)
{
    // Only an engine could answer these.
    Listener listener;
    // Without an engine the answer is -1, although the callback and the path are given.
    EXPECT_EQ(NXGetMediaCacheFolder(Listener::Callback, &listener), -1);
    EXPECT_EQ(NXSetMediaCacheFolder(u"/tmp", Listener::Callback, &listener), -1);
    EXPECT_EQ(NXGetZorbFormatNames(Listener::Callback, &listener), -1);

    const TemporaryFolder folder;
    // The added character lies beyond U+FFFF and takes two UTF-16 units, so this also checks that
    // such a pair comes back whole.
    const std::u16string first = (folder / "first").u16string(), second = first + u"\U0001F3AC";
    // The host record just points at the text, so the string must outlive the use of the record.
    mHost.mediaAcceleratorPath = first.c_str();
    const ScopedEngine engine(mHost);

    NXGetMediaCacheFolder(Listener::Callback, &listener);
    EXPECT_EQ(PathIn(listener.Take()), first);
    NXSetMediaCacheFolder(second.c_str(), Listener::Callback, &listener);
    EXPECT_EQ(PathIn(listener.Await(kNXMediaCacheFolder)), second);
    NXGetMediaCacheFolder(Listener::Callback, &listener);
    EXPECT_EQ(PathIn(listener.Take()), second);
}

TEST_F(Lifecycle, TheMemoryBalancerServesItsFirstCallerUntilShutdown)
{
    static Mailbox<uint64_t> sAmounts;
    constexpr uint64_t kLimit = 64 << 20;
    {
        const ScopedEngine engine;
        EXPECT_EQ(NXMemoryBalancerGetMemoryToUseForOtherApplications(), 0u);
        NXInitMemoryBalancer("Tests", [](uint64_t inAmount) { sAmounts.Put(inAmount); });
        // The second caller is ignored: its callback fails the test if it is ever called.
        NXInitMemoryBalancer("Ignored", [](uint64_t) { ADD_FAILURE(); });
        // The first amount comes before a limit is set and lies above 64 MiB. Once the state below
        // names 64 << 20 as its maximum, the next amount is exactly that.
        EXPECT_GT(sAmounts.Take(), kLimit);

        const NXApplicationState state{.minimumMemory = 1 << 20, .maximumMemory = kLimit, .priority = 1};
        NXMemoryBalancerSetApplicationState(&state);
        EXPECT_EQ(sAmounts.Take(), kLimit);

        // Lies above the minimum, so it must be read back unchanged.
        const uint64_t forOthers = NXMemoryBalancerGetMinimumMemoryToUseForOtherApplications() + 4096;
        NXMemoryBalancerSetMemoryToUseForOtherApplications(&forOthers);
        EXPECT_EQ(NXMemoryBalancerGetMemoryToUseForOtherApplications(), forOthers);
    }
    // The engine went with the scope, and the balancer with it, so the answer is 0 again.
    EXPECT_EQ(NXMemoryBalancerGetMinimumMemoryToUseForOtherApplications(), 0u);
}

TEST(RenderSessionWithoutEngine, IsRefused)
{
    LoadLibrary();
    const NXRenderSessionParams params{};
    EXPECT_EQ(NXNewRenderSession(&params, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
}

} // namespace
} // namespace nuvexatest
