#include "link/VantrelManagerConnection.h"

#include "libs/core/Config.h"
#include "libs/marshal/RPCClient.h"
#include "libs/medialink/protocol/RecordJSON.h"

#include <deque>

namespace NuvexaIF {

using namespace tovikmarshal;
using namespace vantrel;

namespace {

void SendUntilAccepted(const std::weak_ptr<RPCClient>& inManager, std::deque<Call> inCalls)
{
    const auto manager = inManager.lock();
    if (!manager || inCalls.empty())
        return;
    Call call = std::move(inCalls.front());
    inCalls.pop_front();
    manager->SendRequest(std::move(call), [inManager, inCalls](const Reply& inReply) {
        if (inReply.error)
            SendUntilAccepted(inManager, inCalls);
    });
}

} // namespace

VantrelManagerConnection::VantrelManagerConnection(std::shared_ptr<RPCClient> inManager,
                                                   const ServerConnection& inEndpoint,
                                                   const std::u16string& inServerName)
    : mManager(std::move(inManager))
{
    const RegistrationClientInfo client{inServerName, tovikcore::config::GetClientName(),
                                        tovikcore::config::GetClientVersion(), GetVantrelProtocolVersion()};
    SendUntilAccepted(
        mManager,
        {
            BuildCall(LinkMessage("RegisterServerWithVersionGeneric"), client, inEndpoint, OpenGenericAssetList()),
            BuildCall(LinkMessage("RegisterServerWithVersion"), client, inEndpoint, OpenProjectList()),
            BuildCall(LinkMessage("RegisterServer"), client.name, inEndpoint, OpenProjectList(), client.headless,
                      client.headlessOnly, client.selflinkOnly),
        });
}

} // namespace NuvexaIF
