#include "libs/transport/SocketTransport.h"
#include "link/MessageCatalogue.h"
#include "link/ServerImpl.h"
#include "tests/link/Peer.h"
#include "tests/support/Descriptors.h"
#include "tests/support/Exporting.h"

#include <gmock/gmock.h>

namespace nuvexatest {
namespace {

using namespace tovikmarshal;
using testing::HasSubstr;

// A good argument of each type, by a letter, and the name that an error gives the type; none when any value will do.
struct ArgumentType {
    const char* example;
    const char* name = nullptr;
};

const std::map<char, ArgumentType> kTypes = {
    {'f', {R"("/no/such/file")"}},
    {'g', {R"("01234567-89ab-cdef-0123-456789abcdef")"}},
    {'s', {R"("text")"}},
    {'b', {"true", "flag"}},
    {'e', {R"({"address":"a","port":1})", "endpoint"}},
    {'u', {"4096", "unsigned int"}},
    {'t', {R"({"value":1,"scale":30})", "class boost::rational<__int64>"}},
    {'A', {"{}", "struct vantrel::YondraAssetInfo"}},
    {'R', {"{}", "struct vantrel::YondraAssetRequestInfo"}},
    {'P', {"{}", "struct vantrel::YondraProductionRequestInfo"}},
    {'B', {"{}", "struct vantrelmanager::processcoordinationprotocol::BinaryReferenceDescription"}},
    {'C', {"{}", "class vantrel::clientinfoprotocol::ClientInfo"}},
    {'a', {"{}", "class vantrel::AudioRenderOptions"}},
    {'v', {"{}", "class vantrel::VideoRenderOptions"}},
    {'c', {"{}", "class vantrel::CaptionSelectionData"}},
};

struct Row {
    const char* name;
    std::string types;
    const char* answer = nullptr; // None for a notification.
};

constexpr const char* kDescription = R"({"serverapiversion":1,"serverappversion":"1.0","servername":"TestServer",)"
                                     R"("sourcetypes":{"a":"b"},"supportsremotelinking":false})";
constexpr const char* kUnanswered = "-1 The request was not answered";
constexpr const char* kNoSession = "-1 There is no render session with ID of 01234567-89ab-cdef-0123-456789abcdef";

const Row kCatalogue[] = {
    {"RegisterServerStatusChange", "gef"},
    {"UnRegisterServerStatusChange", "gef"},
    {"RegisterYondraServerStatusChange", "geA"},
    {"UnRegisterYondraServerStatusChange", "geA"},
    {"RegisterServerProgress", "ge"},
    {"UnRegisterServerProgress", "ge"},
    {"ConnectToServer", "sg", kDescription},
    {"ConnectToServerWithVersion", "C", kDescription},
    {"GetOpenProject", "P", "-10005 GetOpenProject not supported by Vantrel Interface"},
    {"OpenProject", "f", "-10005 OpenProject only supported for an active RenderSession"},
    {"OpenProjectWithJSON", "fs", "-1 unimplemented"},
    {"CreateProject", "fs", "-10005 CreateProject not supported by Vantrel Interface"},
    {"CloseProject", "fb"},
    {"CloseYondraAsset", "Ab"},
    {"OpenYondraAsset", "R", "-1 unimplemented"},
    {"RuntimeFontChange", "", "-1 unimplemented"},
    {"RenderXMP", "fgtt", "-10004 VTIF - inSourceID is not open"},
    {"SetXMP", "fs", kUnanswered},
    {"GetXMLDescription", "fg", "-10002 VTIF doesn't support GetXMLDescription, no reason"},
    {"DoesSourceContainLink", "fg", "-10002 VTIF doesn't support DoesSourceContainLink, no reason"},
    {"GetRuntimeGuid", "f", "-10000 GetRuntimeGuid not supported"},
    {"GetCaptionData", "fg", "-10000 GetCaptionData not supported"},
    {"SetCaptionSelectionData", "fgc", "-10000 SetCaptionSelectionData not supported"},
    {"yondra.RenderXMP", "Att", "-10000 RenderYondraXMP not supported"},
    {"yondra.SetXMP", "As", kUnanswered},
    {"yondra.GetXMLDescription", "A", "-10000 GetYondraXMLDescription not supported"},
    {"yondra.DoesSourceContainLink", "A", "-10000 DoesYondraSourceContainLink not supported"},
    {"yondra.GetRuntimeGuid", "A", "-10000 GetYondraRuntimeGuid not supported"},
    {"RenderVideo", "fggtv", kNoSession},
    {"RenderVideoForYondra", "Rgtv", "-10000 RenderVideoForYondra not supported"},
    {"RenderVideoDirect", "fggtvB", "-10000 RenderVideoDirect not supported"},
    {"CancelVideoRender", "g"},
    {"CreateVideoRenderingSession", "fgv", kUnanswered},
    {"CreateYondraVideoRenderingSession", "Rv", kUnanswered},
    {"DisposeVideoRenderingSession", "g"},
    {"RenderSessionVideo", "fggtg", kUnanswered},
    {"RenderSessionVideoDirect", "fggtBg", "-10000 RenderSessionVideoDirect not supported"},
    {"CreateAudioRenderingSession", "fgatu", kNoSession},
    {"CreateYondraAudioRenderingSession", "Ratu", "-10000 CreateYondraAudioRenderingSession not supported"},
    {"RenderAudio", "gg", kUnanswered},
    {"RenderAudioAtTime", "ggt", kUnanswered},
    {"CancelAudioRender", "gg"},
    {"DisposeAudioRenderingSession", "g"},
    {"OpenFile", "f", "-10005 File is not open for rendering"},
    {"CloseFile", "s"},
    {"RegisterCodecInvocation", "ge"},
    {"UnRegisterCodecInvocation", "ge"},
};
static_assert(std::size(kCatalogue) == 47);

// The first inBadCount arguments are a real number, which is no record, flag or integer.
std::string MakeArguments(const Row& inRow, size_t inBadCount = 0)
{
    std::string text;
    for (size_t i = 0; i < inRow.types.size(); ++i)
        text += (i ? "," : "") + std::string(i < inBadCount ? "0.5" : kTypes.at(inRow.types[i]).example);
    return text;
}

class LinkServerTest : public testing::Test {
protected:
    SocketFolder mSockets;
    ScopedEngine mEngine{MakeExportingHostInfo()};
};

TEST_F(LinkServerTest, EveryMessageIsDecodedAndAnswered)
{
    Peer peer(mSockets.FindServer());
    for (const Row& row : kCatalogue) {
        SCOPED_TRACE(row.name);
        if (!row.answer) {
            // Nothing can be seen of these but that they do no harm, and are no requests.
            peer.Notify(row.name, MakeArguments(row));
            peer.Notify(row.name, MakeArguments(row, row.types.size()));
            EXPECT_EQ(peer.Ask(row.name, MakeArguments(row)), "-1 Unknown request");
            continue;
        }
        EXPECT_EQ(peer.Ask(row.name, MakeArguments(row)), row.answer);
        EXPECT_THAT(peer.Ask(row.name, "1,2,3,4,5,6,7"), testing::StartsWith("-10004 "));

        // The error names the last of the bad arguments.
        for (size_t count = 1; count <= row.types.size(); ++count) {
            if (const char* type = kTypes.at(row.types[count - 1]).name) {
                EXPECT_EQ(
                    peer.Ask(row.name, MakeArguments(row, count)),
                    tovikcore::Concat("-10004 Argument ", count, " expected convertible to ", type, " found double"));
            }
        }
    }
}

TEST(LinkCatalogue, NotificationsAreRegisteredWithTheirArgumentCounts)
{
    NuvexaIF::ServerImpl server(u"", {});
    MessageRegistrar registrar;
    RegisterLinkMessages(registrar, server);
    for (const Row& row : kCatalogue) {
        const MessageHandlerBase* handler = registrar.Find(vantrel::LinkMessage(row.name));
        ASSERT_TRUE(handler) << row.name;
        EXPECT_EQ(handler->IsNotification(), !row.answer) << row.name;
        EXPECT_EQ(handler->GetArgumentCount(), row.types.size()) << row.name;
    }
}

TEST_F(LinkServerTest, AnArgumentErrorNamesTheKindOfTheWholeArgument)
{
    const std::string text = "class std::basic_string<unsigned char,struct std::char_traits<unsigned char>,struct "
                             "tovikcore::allocator::STLAllocator<unsigned char> >";
    const std::pair<const char*, std::string> kinds[] = {
        {R"("x")", text},
        {R"({"scale":true})", "class std::map<" + text +
                                  ",class std::shared_ptr<class std::any>,struct std::less<void>,struct "
                                  "tovikcore::allocator::STLAllocator<struct std::pair<" +
                                  text + " const ,class std::shared_ptr<class std::any> > > >"},
        {"[]",
         "class std::vector<class std::shared_ptr<class std::any>,struct tovikcore::allocator::STLAllocator<class "
         "std::shared_ptr<class std::any> > >"},
        {"-1", "__int64"},
        {"1", "unsigned __int64"},
        {"true", "bool"},
        {"null", "void"},
    };
    Peer peer(mSockets.FindServer());
    for (const auto& [value, name] : kinds)
        EXPECT_EQ(peer.Ask("RenderAudioAtTime", std::string("0,0,") + value),
                  "-10004 Argument 3 expected convertible to class boost::rational<__int64> found " + name);
    EXPECT_EQ(peer.Ask("RenderAudioAtTime", R"(0,0,{"value":1,"scale":0})"), "-1 bad rational: zero denominator");
}

TEST_F(LinkServerTest, ARepeatedInitialisationReplacesTheServerOnlyWhenItNamesOne)
{
    const NXHostInfo second = MakeExportingHostInfo("Second");
    const NXHostInfo nameless = MakeHostInfo();
    for (const NXHostInfo* host : {&second, &nameless})
        NXShutDownNuvexa(NXInitNuvexaIF(host, nullptr, nullptr));

    // The manager hears of the new server, and of the old one's end, on its own thread.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    const std::string expected =
        R"([{"connection":{"address":")" + mSockets.FindServer("Second") + R"(","port":0},"name":"Second"}])";
    Peer manager(mSockets.FindServer(""));
    while (manager.Ask("GetRegisteredServers", "") != expected)
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    EXPECT_EQ(mSockets.FindServer(), "");
    EXPECT_EQ(Peer(mSockets.FindServer("Second")).Ask("RuntimeFontChange", ""), "-1 unimplemented");
}

TEST(LinkServer, ShutdownLeavesNoSocketOrDescriptorEvenWithAPeerAndAnUnfreedSession)
{
    const SocketFolder sockets;
    const size_t descriptors = CountOpenDescriptors();
    {
        std::optional<ExportingEngine> engine(std::in_place);
        const ExportSession session(*engine, {}, "unused.mp4");
        Peer peer(sockets.FindServer());
        auto pending = peer.Send("RenderVideo", R"("","","",{"scale":1},{})");
        engine.reset();

        EXPECT_TRUE(std::filesystem::is_empty(sockets.GetPath()));
        EXPECT_NE(Peer::Describe(std::move(pending)), "no answer");
    }
    EXPECT_EQ(CountOpenDescriptors(), descriptors);
}

TEST(LinkManagerRegistration, EachRefusalBringsTheNextMessageAndSuccessEndsTheChain)
{
    using tovikcore::serialization::FormatJSON;
    for (const size_t refusals : {0, 1, 2, 3}) {
        const bool hasProject = refusals == 3;
        Mailbox<std::string> calls;
        const auto manager = toviktransport::SocketTransport::Create(1)->ServerStart();
        manager->Serve([&, count = size_t{0}](const auto& inSession, toviktransport::Message inMessage) mutable {
            const Envelope request = ReadEnvelope(inMessage.bytes);
            const Responder responder(inSession, *request.id);
            if (request.call->name == "Ping")
                return responder.SendSimpleOK();
            calls.Put(request.call->name + FormatJSON(request.call->arguments));
            count++ < refusals ? responder.SendError(-1, u"no") : responder.SendSimpleOK();
        });

        const auto client = std::make_shared<RPCClient>(manager->GetAddress());
        const NuvexaIF::VantrelManagerConnection connection(client, {"/s", 0}, u"Name",
                                                            tovikcore::File(hasProject ? "/p" : ""));
        // Each round trip lets one more step happen, if there is one.
        for (int step = 0; step < 4; ++step)
            client->SendRequest(BuildCall("Ping")).wait();

        const std::string info =
            R"([{"appName":"","appVersion":"","headless":false,"headlessOnly":false,"name":"Name",)"
            R"("protoVersion":"1.0","selflinkOnly":false},{"address":"/s","port":0},)";
        const std::string asset =
            R"({"mProjectFile":"/p","mProjectFileSourceID":"00000000-0000-0000-0000-000000000000",)"
            R"("mYondraAssetInfo":{"mAssetIdentifier":"","mProductionIdentifier":"","mProductionRevision":""}})";
        const std::string assets = R"({"mOpenAssets":[)" + (hasProject ? asset : "") + "]}";
        const std::string projects = hasProject ? R"({"projectlist":["/p"]})" : R"({"projectlist":[]})";
        std::vector<std::string> expected = {
            "com.orvane.vantrel.RegisterServerWithVersionGeneric" + info + assets + "]",
            "com.orvane.vantrel.RegisterServerWithVersion" + info + projects + "]",
            R"(com.orvane.vantrel.RegisterServer["Name",{"address":"/s","port":0},)" + projects + ",false,false,false]",
        };
        expected.resize(std::min(refusals + 1, expected.size()));
        EXPECT_EQ(calls.TakeAll(), expected);
    }
}

} // namespace
} // namespace nuvexatest
