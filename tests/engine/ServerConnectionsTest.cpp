/*
 * Checks how tasks that need the file server are held, run or failed as the connections change,
 * and how notices and questions reach the host. A task asked for while the media server is online
 * waits until the file server's status arrives; one asked for later is answered at once from the
 * stored outcome. The fixture feeds these statuses in by hand on the test's thread, so the log
 * needs no lock and its order is exact. The remaining tests cover the callback's arguments and the
 * gate that shuts it off.
 */
#include "engine/ServerConnections.h"
#include "engine/Notifications.h"
#include "libs/medialink/FileServer.h"
#include "libs/medialink/VantrelMediaServer.h"
#include "tests/support/Engine.h"

#include <gmock/gmock.h>

#include <future>

namespace NuvexaIF {
namespace {

using nuvexatest::Listener;
using nuvexatest::Notice;
using testing::ElementsAre;
using vantrel::ConnectionStatus;

// The executor is stopped, so no request goes out and each test plays the link library's answers itself.
class Connections : public testing::Test {
protected:
    // Members are built before this body runs, so the connections already hold the executor when
    // it stops.
    Connections() { mExecutor->Stop(); }

    void BringMediaServerOnline()
    {
        mConnections->OnMediaServerStatus(ConnectionStatus::kConnected,
                                          std::make_shared<vantrel::VantrelMediaServer>());
    }

    void Ask(const std::string& inName)
    {
        // The name is copied into the task, which may run long after this call has returned.
        mConnections->CallWithFileServer([this, inName](ConnectionStatus inStatus, const auto& inServer) {
            EXPECT_EQ(inStatus == ConnectionStatus::kConnected, inServer != nullptr);
            mLog.push_back(inName + (inServer ? " served" : " failed"));
        });
    }

    std::vector<std::string> mLog;
    // A host that uses the file server from inside its status lines.
    Listener mHost{[this](_NXResult& inResult) {
        // Other notices, such as the offline status, must not ask again, or the log would gain
        // further host entries.
        if (inResult.status == kNXStatusText)
            Ask("host");
    }};
    std::shared_ptr<tovikcore::Executor> mExecutor = tovikcore::CreateAsyncThreadedExecutor("Tests");
    // Declared last, so it is built after the listener and the executor it is given and destroyed
    // before them.
    std::shared_ptr<ServerConnections> mConnections = std::make_shared<ServerConnections>(
        std::make_shared<HostNotifier>(BindingHeader{}, HostCallback{Listener::Callback, &mHost}), mExecutor, nullptr);
};

TEST_F(Connections, TasksFailAtOnceWithoutAMediaServer)
{
    Ask("early");
    mConnections->OnMediaServerStatus(ConnectionStatus::kOffline, nullptr);
    // The early task fails before any status has come. The offline status then sends its text
    // line, from inside which the host asks and fails too.
    EXPECT_THAT(mLog, ElementsAre("early failed", "host failed"));
    EXPECT_EQ(mHost.Take().bytes, "NXServerSstatus:Creating NXServer - Server OFFLINE!");
    EXPECT_EQ(mHost.Take().status, kNXOffline);
}

TEST_F(Connections, TasksWaitForTheFileServerAndRunInOrderEvenIfOneThrows)
{
    BringMediaServerOnline();
    Ask("first");
    // The exception of this queued task must not keep the ones behind it from being served.
    mConnections->CallWithFileServer([](auto, auto) { throw std::runtime_error("failed"); });
    Ask("second");
    // Nothing may run before the file server has answered, not even to fail.
    EXPECT_TRUE(mLog.empty());
    mConnections->OnFileServerStatus(ConnectionStatus::kConnected, std::make_shared<vantrel::FileServer>(u""));
    Ask("late");
    EXPECT_THAT(mLog, ElementsAre("first served", "second served", "late served"));
}

TEST_F(Connections, AFailedFileServerIsReportedUnlockedAndNeverRetried)
{
    BringMediaServerOnline();
    Ask("waiting");
    mConnections->OnFileServerStatus(ConnectionStatus::kOffline, nullptr);
    Ask("late");
    // The host asks from within the status line, so a lock held during that call would block it
    // for good. Its entry comes first because the failure is stored and reported before the
    // waiting tasks are failed.
    EXPECT_THAT(mLog, ElementsAre("host failed", "waiting failed", "late failed"));
    EXPECT_EQ(mHost.Await(kNXStatusText).bytes,
              "FileServerStatus: Creating linked VantrelMediaServer - Server OFFLINE!");
}

TEST_F(Connections, AnswersThatComeAfterDisconnectingAreIgnored)
{
    BringMediaServerOnline();
    Ask("dropped");
    mConnections->Disconnect();
    mConnections->OnFileServerStatus(ConnectionStatus::kConnected, std::make_shared<vantrel::FileServer>(u""));
    BringMediaServerOnline();
    Ask("late");
    // The dropped task is neither served nor failed, and a media server that reports itself online
    // again does not reopen the connections.
    EXPECT_THAT(mLog, ElementsAre("late failed"));
}

TEST(HostNotifier, OnlyAListeningHostCanRefuseACodec)
{
    Listener host([](_NXResult& inResult) {
        // The answer travels back in the payload: the host writes into the question it was handed,
        // hence the cast that removes const.
        auto* question = static_cast<NXCodecQuestion*>(const_cast<void*>(inResult.payload));
        question->allowed = question->codec != std::string("h264");
    });
    HostNotifier notifier({}, {});
    // With no callback set there is nobody to refuse, so the codec is allowed.
    EXPECT_TRUE(notifier.OnCodecInvocation("h264"));
    notifier.SetCallback({Listener::Callback, &host});
    EXPECT_FALSE(notifier.OnCodecInvocation("h264"));
    EXPECT_TRUE(notifier.OnCodecInvocation("aac"));
}

TEST(CallResultCallback, CarriesThePayloadAndTheObjectIfAny)
{
    Listener host;
    const BindingHeader object{};
    const char16_t path[] = u"/cache";
    CallResultCallback(Listener::Callback, path, sizeof path, &host, kNXMediaCacheFolder);
    CallResultCallback(Listener::Callback, &object, path, sizeof path, &host, kNXFailure);
    // Without a callback the call does nothing, so only two notices are expected below.
    CallResultCallback(nullptr, &object, path, sizeof path, &host, kNXFailure);
    const std::vector<Notice> notices = host.TakeAll();
    // Stops the test on a wrong count, as the lines below index both notices.
    ASSERT_EQ(notices.size(), 2u);
    const BindingHeader* const none = nullptr;
    EXPECT_EQ(std::tuple(notices[0].status, notices[0].objectKind, notices[0].object),
              std::tuple(kNXMediaCacheFolder, kNXObjectEngine, none));
    EXPECT_EQ(std::tuple(notices[1].status, notices[1].objectKind, notices[1].object),
              std::tuple(kNXFailure, kNXObjectEngine, &object));
    for (const Notice& notice : notices) {
        // Pointers are compared, not contents: the payload is passed on as it is, with a size in
        // bytes, here 14 for seven characters including the terminator.
        EXPECT_EQ(std::tuple(notice.payload, notice.payloadSize, notice.refcon),
                  std::tuple(static_cast<const void*>(path), int64_t{sizeof path}, static_cast<void*>(&host)));
    }
}

TEST(CallbackGate, ClosingWaitsForACallInFlight)
{
    CallbackGate gate;
    std::promise<void> entered;
    // A plain bool is enough only because Close returns after the call inside has left, which
    // orders the write before the read.
    bool finished = false;
    const std::jthread caller([&] {
        gate.Pass([&] {
            entered.set_value();
            // Stays inside until the closing has begun.
            while (gate.Pass([] {}))
                std::this_thread::yield();
            finished = true;
        });
    });
    // Closing before the thread is inside would turn its call away, and the flag would stay false.
    entered.get_future().wait();
    gate.Close();
    EXPECT_TRUE(finished);
}

} // namespace
} // namespace NuvexaIF
