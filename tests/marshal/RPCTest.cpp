/*
 * Runs a real RPCServer on a Unix socket and talks to it both through RPCClient and through raw
 * sockets that send broken or dishonest messages. Handlers live in a registrar that the fixture
 * shares with the server, and a test adds its own before it calls Serve. Mailboxes carry values
 * between the handlers' threads and the test, and so also set the order of events. An Echo that
 * still comes back is the usual proof that the server has survived, or that it is done with what
 * the same client sent before.
 */
#include "libs/marshal/RPCClient.h"
#include "libs/marshal/RPCServer.h"
#include "libs/transport/SocketTransport.h"
#include "libs/transport/UnixSocket.h"
#include "tests/support/Descriptors.h"
#include "tests/support/Folders.h"
#include "tests/support/Mailbox.h"

#include <gtest/gtest.h>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>

#include <fstream>
#include <numeric>

namespace tovikmarshal {
namespace {

using namespace nuvexatest;
using namespace std::string_literals;
using tovikcore::FileDescriptor;

// A message on the wire is a length of four bytes in the machine's own order, then the bytes. A
// claimed size replaces the true one, so that a test can promise more than it sends: 500 for the
// six bytes of {"id": leaves the server waiting for the rest.
std::string Frame(const std::string& inBytes, std::optional<uint32_t> inClaimedSize = {})
{
    const uint32_t size = inClaimedSize.value_or(inBytes.size());
    return std::string(reinterpret_cast<const char*>(&size), sizeof size) + inBytes;
}

// MSG_NOSIGNAL matters because the server may already have hung up: the send then fails with an
// error instead of a SIGPIPE that would end the whole test program.
void SendRaw(const FileDescriptor& inSocket, const std::string& inBytes)
{
    ::send(inSocket.Get(), inBytes.data(), inBytes.size(), MSG_NOSIGNAL);
}

// Whether the server hangs up without having said anything.
bool IsHungUpOn(const FileDescriptor& inSocket)
{
    // A hang-up also wakes poll, and recv then gives 0 or an error. A byte that arrives means that
    // the server spoke, and a wait that runs out that it kept the connection; both count as false.
    pollfd wait{inSocket.Get(), POLLIN, 0};
    char byte;
    return ::poll(&wait, 1, std::chrono::milliseconds(kPatience).count()) == 1 &&
           ::recv(inSocket.Get(), &byte, 1, 0) <= 0;
}

// Connects without asking who listens, as another user's own program would.
FileDescriptor ConnectBlindly(const std::string& inPath)
{
    FileDescriptor result(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    // The address starts zeroed and its last byte is never written, so the path stays terminated.
    inPath.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::connect(result.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return result;
}

// Waits until the server has read everything that was sent on inSocket.
void AwaitRead(const FileDescriptor& inSocket)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // SIOCOUTQ gives the bytes sent that the other end has not yet read. Starting at 1 makes the
    // loop ask at least once; past the deadline it gives up without failing the test.
    for (int unread = 1; unread > 0 && std::chrono::steady_clock::now() < deadline; std::this_thread::yield())
        ASSERT_EQ(::ioctl(inSocket.Get(), SIOCOUTQ, &unread), 0);
}

size_t CountResidentBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The kernel gives this figure in kB, hence the 1024.
        if (line.starts_with("VmRSS:"))
            return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
}

class RPCTest : public testing::Test {
protected:
    RPCTest()
    {
        mRegistrar->RegisterRequestHandler<std::string>(
            "Echo", [](const Responder& inResponder, const auto& inText) { SendValueReply(inResponder, inText); });
        // Keeps the request open by storing its responder, so that the test chooses when to answer
        // it, how often, or whether to drop it.
        mRegistrar->RegisterRequestHandler<>("Keep", [this](const Responder& inResponder) { mKept.Put(inResponder); });
    }

    void Serve(const std::function<void(toviktransport::Server&)>& inSetUp = {})
    {
        const auto listener = toviktransport::SocketTransport::Create(2)->ServerStart();
        // The set-up sees the listener before the RPCServer is built on it, so its handlers are in
        // place for the first connection the server takes.
        if (inSetUp)
            inSetUp(*listener);
        mAddress = listener->GetAddress();
        mServer = std::make_unique<RPCServer>(listener, mRegistrar, "Test");
    }

    // Blocks until the reply is there. Since one connection's messages run in order, its return
    // also shows that what this client sent earlier has been handled.
    static std::string Echo(RPCClient& ioClient, const std::string& inText)
    {
        return ioClient.SendRequest(BuildCall("Echo", inText)).get().GetValue<std::string>();
    }

    Mailbox<Responder> mKept;
    std::shared_ptr<MessageRegistrar> mRegistrar = std::make_shared<MessageRegistrar>();
    std::string mAddress;
    // Declared last and so destroyed first, while the mailbox and the registrar that its handlers
    // use still exist.
    std::unique_ptr<RPCServer> mServer;
};

TEST_F(RPCTest, OneConnectionsMessagesRunInOrderWhileAnotherIsBlocked)
{
    Mailbox<bool> entered, release;
    std::vector<int32_t> seen;
    mRegistrar->RegisterNotificationHandler<int32_t>("Note", [&](int32_t inNumber) { seen.push_back(inNumber); });
    mRegistrar->RegisterRequestHandler<>("Block", [&](const Responder&) {
        entered.Put(true);
        release.Take();
    });
    Serve();
    RPCClient blocked(mAddress), client(mAddress);
    auto blockedReply = blocked.SendRequest(BuildCall("Block"));
    // From here on the first connection is known to sit inside its handler, so whatever the second
    // one gets done is done beside it.
    entered.Take();

    std::vector<int32_t> sent(2000);
    std::iota(sent.begin(), sent.end(), 0);
    for (int32_t number : sent)
        client.SendNotification(BuildCall("Note", number));
    const std::string largerThanTheSocket(3 << 20, 'x');
    // Compared inside EXPECT_TRUE so that a failure does not print 3 MiB of text twice. The reply
    // comes after the 2000 notes have run, which is why seen can then be read without a lock.
    EXPECT_TRUE(Echo(client, largerThanTheSocket) == largerThanTheSocket);
    EXPECT_EQ(seen, sent);

    release.Put(true);
    // The handler never answers, so this ends only when the request is dropped after the handler
    // returns. Until then the handler may still be using the mailboxes above.
    blockedReply.wait();
}

TEST_F(RPCTest, ANotificationThatCannotBeDecodedIsDroppedAndTheConnectionGoesOn)
{
    using Arguments = std::pair<uint32_t, bool>;
    Mailbox<Arguments> calls;
    mRegistrar->RegisterNotificationHandler<uint32_t, bool>("Note", [&](uint32_t inNumber, bool inFlag) {
        calls.Put({inNumber, inFlag});
    });
    Serve();
    RPCClient client(mAddress);
    // Only the first and the last call decode. 4294967297 is 2^32 + 1 and wraps to 1, the text
    // "true" passes for a flag, and -1 wraps to 4294967295. The others fail on "yes" as a flag, a
    // flag as a number, one argument too few and one too many.
    for (const Call& call :
         {BuildCall("Note", 4294967297, "true"s), BuildCall("Note", 2, "yes"s), BuildCall("Note", true, true),
          BuildCall("Note", 3), BuildCall("Note", 4, true, true), BuildCall("Note", -1, false)})
        client.SendNotification(call);

    EXPECT_EQ(Echo(client, "still here"), "still here");
    EXPECT_EQ(calls.TakeAll(), (std::vector<Arguments>{{1, true}, {4294967295, false}}));
}

TEST_F(RPCTest, ADescriptorArrivesWithItsOwnReply)
{
    Serve();
    RPCClient client(mAddress);
    auto before = client.SendRequest(BuildCall("Keep"));
    auto carrier = client.SendRequest(BuildCall("Keep"));
    FileDescriptor memory(::memfd_create("test", MFD_CLOEXEC));
    ASSERT_EQ(::write(memory.Get(), "shared", 6), 6);
    // The older request gets a reply of 1 MiB, so many bytes lie ahead of the descriptor in the
    // stream. It must still come out with the second reply, and not with the first.
    SendValueReply(mKept.Take(), std::string(1 << 20, 'x'));
    mKept.Take().SendGeneralResult({}, std::move(memory));

    EXPECT_FALSE(before.get().descriptor);
    const Reply reply = carrier.get();
    char contents[7] = {};
    // The descriptor shares its file offset with the one written to, which stands at 6, so a plain
    // read would find nothing; pread starts at 0.
    ASSERT_EQ(::pread(reply.descriptor.Get(), contents, 6, 0), 6);
    EXPECT_STREQ(contents, "shared");
    EXPECT_EQ(::fcntl(reply.descriptor.Get(), F_GETFD), FD_CLOEXEC);
}

TEST_F(RPCTest, EveryRequestGetsExactlyOneCallback)
{
    Serve();
    Mailbox<int32_t> codes;
    {
        RPCClient client(mAddress);
        const auto send = [&](Call inCall) {
            client.SendRequest(std::move(inCall),
                               [&](Reply inReply) { codes.Put(inReply.error ? inReply.error->code : 0); });
        };
        send(BuildCall("NoSuchMessage"));
        EXPECT_EQ(codes.Take(), -1);
        send(BuildCall("Echo", 1, 2));
        EXPECT_EQ(codes.Take(), -10004);

        send(BuildCall("Keep"));
        // The responder is a temporary that dies with this statement, which leaves the request
        // without anyone to answer it.
        mKept.Take();
        EXPECT_EQ(codes.Take(), -1) << "dropped unanswered";

        send(BuildCall("Keep"));
        const Responder twice = mKept.Take();
        twice.SendError(-7, u"first");
        // Only the first answer counts. A second callback would leave a 0 in the mailbox, and the
        // next Take would find it in place of -1.
        twice.SendSimpleOK();
        EXPECT_EQ(codes.Take(), -7);

        send(BuildCall("Keep"));
        const Responder late = mKept.Take();
        mServer.reset();
        late.SendSimpleOK();
        EXPECT_EQ(codes.Take(), -1) << "open when the server went";
        send(BuildCall("Echo", "late"s));
        EXPECT_EQ(codes.Take(), -1) << "sent after the server went";
    }
    // The client is gone by now, so a callback that came twice, or from the client's end, would
    // have left its code here.
    EXPECT_TRUE(codes.TakeAll().empty());
}

TEST_F(RPCTest, ABadPeerLosesOnlyItsOwnConnectionAndLeavesNothingBehind)
{
    const size_t descriptors = CountOpenDescriptors();
    Serve();
    {
        RPCClient good(mAddress);
        const std::string deep = std::string(1000, '[') + std::string(1000, ']');
        // Each of these costs the sender its connection: bytes that are not JSON, an empty
        // message, JSON of the wrong shape, a length one above the limit, and arguments nested
        // 1000 deep.
        for (const std::string& bytes :
             {Frame("\xff\xfe garbage"), Frame(""), Frame("[1]"), Frame("{}"), Frame(R"({"id":1})"),
              Frame(R"({"id":1,"call":"Echo","arguments":7})"), Frame("", toviktransport::kMaxMessageSize + 1),
              Frame(R"({"id":1,"call":"Echo","arguments":)" + deep + "}")}) {
            const FileDescriptor bad = toviktransport::ConnectTo(mAddress);
            SendRaw(bad, bytes);
            EXPECT_TRUE(IsHungUpOn(bad)) << bytes.substr(4, 50);
            EXPECT_EQ(Echo(good, "still here"), "still here");
        }

        // Both sockets are temporaries that close as soon as they have sent: one in the middle of
        // a message, the other with its request still open, so that the reply below has nobody to
        // go to.
        SendRaw(toviktransport::ConnectTo(mAddress), Frame(R"({"id":)", 500));
        SendRaw(toviktransport::ConnectTo(mAddress), Frame(R"({"id":1,"call":"Keep","arguments":[]})"));
        SendValueReply(mKept.Take(), "to a peer that has gone"s);
        EXPECT_EQ(Echo(good, "still here"), "still here");
    }
    mServer.reset();
    EXPECT_FALSE(std::filesystem::exists(Path(mAddress).parent_path()));
    EXPECT_EQ(CountOpenDescriptors(), descriptors);
}

TEST_F(RPCTest, AMessageCostsTheMemoryOfWhatHasArrivedNotOfWhatItsLengthClaims)
{
    Serve();
    const size_t before = CountResidentBytes();
    std::vector<FileDescriptor> peers;
    for (int i = 0; i < 32; ++i) {
        peers.push_back(toviktransport::ConnectTo(mAddress));
        SendRaw(peers.back(), Frame("{", toviktransport::kMaxMessageSize));
        // Without this wait the memory might be measured before the server has read the length.
        // The peers stay open in the vector, so all 32 claims stand at once.
        AwaitRead(peers.back());
    }
    EXPECT_LT(CountResidentBytes() - before, 64u << 20) << "32 claims of 16 MiB";

    RPCClient good(mAddress);
    EXPECT_EQ(Echo(good, "still here"), "still here");
}

TEST_F(RPCTest, APeerBeyondTheConnectionLimitIsHungUpOnUntilAnotherLeaves)
{
    Mailbox<bool> opened, closed;
    Serve([&](toviktransport::Server& ioListener) {
        ioListener.SetConnectionOpenedHandler([&](auto) {
            opened.Put(true);
            return toviktransport::TransportError::kNone;
        });
        ioListener.SetConnectionClosedHandler([&](auto) {
            closed.Put(true);
            return toviktransport::TransportError::kNone;
        });
    });
    std::vector<FileDescriptor> peers;
    while (peers.size() < toviktransport::kMaxConnections) {
        peers.push_back(toviktransport::ConnectTo(mAddress));
        // Waits until the server has taken this connection, so that the limit is truly reached
        // when the loop ends.
        opened.Take();
    }
    EXPECT_TRUE(IsHungUpOn(toviktransport::ConnectTo(mAddress)));

    peers.pop_back();
    // Closing our end is not enough: the place is free only once the server has noticed, and a
    // client that came sooner could be refused.
    closed.Take();
    RPCClient client(mAddress);
    EXPECT_EQ(Echo(client, "served"), "served");
    EXPECT_TRUE(opened.Take());
    mServer.reset(); // which waits for the handlers that use the mailboxes
}

TEST_F(RPCTest, AnotherUserIsRefusedEvenWhenTheFolderLetsThemIn)
{
    Serve();
    const Path folder = Path(mAddress).parent_path();
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can act as another user";

    ::chmod(folder.c_str(), 0777);
    ::chmod(mAddress.c_str(), 0777);
    // The other user exists only on this thread, which ends with the lambda. Linux notes a peer's
    // user when it connects, so the socket still counts as the stranger's when the main thread
    // uses it.
    const FileDescriptor stranger = std::async(std::launch::async, [&] {
                                        // The bare system call changes this thread's user alone.
                                        EXPECT_EQ(::syscall(SYS_setresuid, -1, 65534, -1), 0);
                                        // Our own clients will not talk to another user's server either.
                                        EXPECT_THROW(toviktransport::ConnectTo(mAddress), std::system_error);
                                        return ConnectBlindly(mAddress);
                                    }).get();
    SendRaw(stranger, Frame(R"({"id":1,"call":"Echo","arguments":["secret"]})"));
    EXPECT_TRUE(IsHungUpOn(stranger));
}

TEST_F(RPCTest, AHandlerMayDestroyItsServerAndACallbackItsClient)
{
    const size_t descriptors = CountOpenDescriptors();
    Mailbox<bool> ready, finished;
    mRegistrar->RegisterRequestHandler<>("Quit", [&](const Responder& inResponder) {
        // Holds the reply back until SendRequest has returned in the test's thread, since the
        // callback destroys the very client that is sending.
        ready.Take();
        inResponder.SendSimpleOK();
        mServer.reset();
        finished.Put(true);
    });
    Serve();
    auto client = std::make_unique<RPCClient>(mAddress);
    client->SendRequest(BuildCall("Quit"), [&](Reply inReply) {
        client.reset();
        finished.Put(!inReply.error);
    });
    ready.Put(true);
    EXPECT_TRUE(finished.Take());
    // One value comes from the handler after its server is gone and one from the callback after
    // its client is, in either order. Only after both is it certain that nobody listens at the
    // address.
    EXPECT_TRUE(finished.Take());
    EXPECT_THROW(RPCClient{mAddress}, std::system_error);

    // The server and the client leave their threads to wind down, some perhaps not yet started, and the last of each
    // transport's threads closes its descriptors, which a later test may count.
    for (const auto deadline = std::chrono::steady_clock::now() + kPatience;
         CountOpenDescriptors() > descriptors && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::yield();
    EXPECT_EQ(CountOpenDescriptors(), descriptors);
}

} // namespace
} // namespace tovikmarshal
