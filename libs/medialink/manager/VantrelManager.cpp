/*
 * Keeps a process-wide list of link servers and hands out RPC connections to it.
 * LaunchVantrelManagerRPC takes the live manager or builds one, then opens a client to that
 * manager's own socket. Requests pass through the socket to the registrar, whose handlers add to
 * mServers or copy it out, and closing a connection drops what it registered. The process state
 * holds the manager weakly, so the returned connections are what keep it alive.
 */
#include "libs/medialink/manager/VantrelManager.h"

#include "libs/core/Immortal.h"
#include "libs/marshal/RPCClient.h"
#include "libs/marshal/RPCServer.h"
#include "libs/medialink/LinkError.h"
#include "libs/medialink/protocol/RecordJSON.h"
#include "libs/transport/SocketTransport.h"

#include <mutex>

namespace vantrel {
namespace {

using tovikmarshal::Responder;

// A registration lasts as long as the connection that made it. All handlers run on the manager's one thread.
class VantrelManager {
public:
    VantrelManager() : mRegistrar(std::make_shared<tovikmarshal::MessageRegistrar>())
    {
        mRegistrar->Register(LinkMessage("RegisterServerWithVersionGeneric"), this, &VantrelManager::RegisterServer);
        mRegistrar->Register(LinkMessage("GetRegisteredServers"), this, &VantrelManager::GetRegisteredServers);

        const auto listener = toviktransport::SocketTransport::Create(1)->ServerStart();
        if (!listener)
            throw LinkError("The link manager has no socket.");
        // Several registrations made over one session all go in this one pass.
        listener->SetConnectionClosedHandler([this](const auto& inSession) {
            std::erase_if(mServers, [&](const Entry& inEntry) { return inEntry.session == inSession.get(); });
            return toviktransport::TransportError::kNone;
        });
        mAddress = listener->GetAddress();
        mServer.emplace(listener, mRegistrar, "VantrelManager");
    }

    const std::string& GetAddress() const { return mAddress; }

private:
    struct Entry {
        const toviktransport::Session* session;
        RegisteredServer server;
    };

    void RegisterServer(const Responder& inResponder, const RegistrationClientInfo& inClient,
                        const ServerConnection& inConnection, const OpenGenericAssetList&)
    {
        // The session pointer is kept only to be compared when a connection closes. Nothing looks
        // for an earlier entry, so a connection that registers twice is listed twice.
        mServers.push_back({inResponder.GetSession().get(), {inClient.name, inConnection}});
        inResponder.SendSimpleOK();
    }

    void GetRegisteredServers(const Responder& inResponder)
    {
        std::vector<RegisteredServer> servers;
        for (const Entry& entry : mServers)
            servers.push_back(entry.server);
        SendValueReply(inResponder, servers);
    }

    std::vector<Entry> mServers;
    std::string mAddress;
    const std::shared_ptr<tovikmarshal::MessageRegistrar> mRegistrar;
    // Last, so that its thread has ended before anything else is destroyed.
    std::optional<tovikmarshal::RPCServer> mServer;
};

// The member order matters: the manager must exist before the client asks for its address, and
// must outlive the client on destruction.
struct ManagerClient {
    explicit ManagerClient(std::shared_ptr<VantrelManager> inManager)
        : manager(std::move(inManager)), client(manager->GetAddress())
    {}

    std::shared_ptr<VantrelManager> manager;
    tovikmarshal::RPCClient client;
};

struct ProcessState {
    std::mutex mutex;
    std::string folder;
    std::weak_ptr<VantrelManager> manager;
};

ProcessState& GetProcessState()
{
    static tovikcore::Immortal<ProcessState> state;
    return *state;
}

std::shared_ptr<VantrelManager> ShareManager()
{
    ProcessState& state = GetProcessState();
    const std::lock_guard lock(state.mutex);
    // The lock covers both the check and the construction, so two threads cannot build two
    // managers. If the constructor throws, nothing is stored and the next call tries again.
    auto manager = state.manager.lock();
    if (!manager)
        state.manager = manager = std::make_shared<VantrelManager>();
    return manager;
}

} // namespace

void SetVantrelManagerFolderPath(std::u16string_view inFolder)
{
    const std::lock_guard lock(GetProcessState().mutex);
    GetProcessState().folder = tovikcore::UTF16to8(inFolder);
}

std::string GetVantrelManagerFolderPath()
{
    const std::lock_guard lock(GetProcessState().mutex);
    return GetProcessState().folder;
}

std::shared_ptr<tovikmarshal::RPCClient> LaunchVantrelManagerRPC()
{
    try {
        const auto connection = std::make_shared<ManagerClient>(ShareManager());
        // The returned pointer addresses the client but shares ownership of the whole
        // ManagerClient, so holding it also holds the manager.
        return {connection, &connection->client};
    } catch (const std::runtime_error& error) {
        throw LinkError(error.what());
    }
}

} // namespace vantrel
