/*
 * Exercises a queue that runs posted tasks on a thread of its own, the hop to the main thread, and
 * a loop that spreads indices over the processors. Tasks report back through locals captured by
 * reference, so each test must wait for the work, by a drain, a mailbox's Take or a join, before
 * it reads them or lets them go.
 */
#include "libs/core/Executor.h"

#include "libs/core/MainThread.h"
#include "libs/core/Parallel.h"
#include "tests/support/Mailbox.h"

#include <gmock/gmock.h>

#include <atomic>
#include <numeric>
#include <thread>

namespace tovikcore {
namespace {

using namespace std::chrono_literals;
using nuvexatest::Mailbox;

TEST(Executor, RunsTasksInOrderAndSurvivesThoseThatThrow)
{
    std::vector<int> order;
    Executor executor("test");
    for (int i = 0; i < 1000; ++i) {
        executor.Post([&order, i] {
            order.push_back(i);
            // The index is recorded before the throw, so the 143 tasks that fail (0, 7, up to 994)
            // still show in the order.
            if (i % 7 == 0)
                throw std::runtime_error("on purpose");
        });
    }
    // The vector is filled on the executor's thread without a lock; only the drain makes it ready
    // to read here.
    executor.Drain();

    std::vector<int> expected(1000);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    EXPECT_THROW(executor.PostAndWait([] { throw std::range_error("on purpose"); }), std::range_error);
}

TEST(Executor, StoppingRunsWhatIsQueuedAndDropsWhatIsDelayed)
{
    // Declared before the executor and so destroyed after it, as queued tasks hold a reference to
    // it.
    Mailbox<int> ran;
    Executor executor("test");
    executor.PostAfter(1h, [&] { ran.Put(0); });
    // Added to the present time, this delay would overflow, and a deadline wrapped into the past
    // would run the task at once.
    executor.PostAfter(std::chrono::milliseconds::max(), [&] { ran.Put(0); });
    executor.PostAfter(1ms, [&] { ran.Put(1); });
    EXPECT_EQ(ran.Take(), 1);

    // The inner call waits from the executor's own thread, where queueing the task and blocking
    // would never end.
    executor.Post([&] { executor.PostAndWait([&] { ran.Put(2); }); });
    executor.Stop();
    EXPECT_FALSE(executor.Post([&] { ran.Put(3); }));
    EXPECT_FALSE(executor.PostAndWait([&] { ran.Put(4); }));
    EXPECT_THAT(ran.TakeAll(), testing::ElementsAre(2));
}

TEST(Executor, MayLoseItsLastReferenceOnItsOwnThread)
{
    Mailbox<bool> mayGo;
    Mailbox<bool> ran;
    auto executor = CreateAsyncThreadedExecutor("test");
    // The task owns a copy of the pointer, so after the reset below it holds the last reference,
    // and the executor goes away on the thread it runs.
    executor->Post([&mayGo, executor] { mayGo.Take(); });
    // Queued while the first task still blocks, so it is pending when the last reference goes and
    // must run all the same.
    executor->Post([&ran] { ran.Put(true); });
    executor.reset();
    mayGo.Put(true);
    EXPECT_TRUE(ran.Take());
}

TEST(Executor, TheMainThreadNeedsNoPumping)
{
    Mailbox<bool> onMainThread;
    AsyncCallFromMainThread([&] { onMainThread.Put(CurrentThreadIsMainThread()); });
    EXPECT_TRUE(onMainThread.Take());
    EXPECT_FALSE(CurrentThreadIsMainThread());
}

TEST(ParallelLoop, VisitsEachIndexOnceWhenNestedAndCalledFromSeveralThreads)
{
    constexpr int kSide = 24;
    constexpr int kCallers = 4;
    std::vector<std::atomic<int>> visits(kSide * kSide);
    const auto visitRow = [&](int inRow) {
        ExecuteCPUBoundTaskOnAllProcessors([&](int inColumn) { ++visits[inRow * kSide + inColumn]; }, kSide);
    };
    {
        // The threads join at the end of this scope, which makes the counts final: 4 callers each
        // visit all 576 cells once.
        std::vector<std::jthread> callers;
        for (int i = 0; i < kCallers; ++i)
            callers.emplace_back([&] { ExecuteCPUBoundTaskOnAllProcessors(visitRow, kSide); });
    }
    EXPECT_TRUE(std::ranges::all_of(visits, [](const auto& inCount) { return inCount == kCallers; }));
    EXPECT_THROW(ExecuteCPUBoundTaskOnAllProcessors([](int) { throw std::range_error(""); }, 9), std::range_error);
}

TEST(ParallelLoop, ATailThatThrowsStillLetsTheBodyFinish)
{
    constexpr int kCount = 64;
    std::vector<std::atomic<int>> visits(kCount);
    const auto caller = std::this_thread::get_id();
    std::thread::id tailThread;
    EXPECT_THROW(ExecuteCPUBoundTaskOnAllProcessors([&](int inIndex) { ++visits[inIndex]; }, kCount,
                                                    [&] {
                                                        tailThread = std::this_thread::get_id();
                                                        throw std::range_error("");
                                                    }),
                 std::range_error);
    // The tail runs on the calling thread, and its exception may leave only after the 64 body
    // calls, which write to this stack frame's counters.
    EXPECT_EQ(tailThread, caller);
    EXPECT_TRUE(std::ranges::all_of(visits, [](const auto& inCount) { return inCount == 1; }));
}

} // namespace
} // namespace tovikcore
