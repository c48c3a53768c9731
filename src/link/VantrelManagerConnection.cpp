/*
 * Registers a link server with the link manager by sending up to three forms of the registration,
 * each later one only after an error reply to the one before. The constructor builds all the calls
 * at once, and the reply handlers then carry the remaining ones along.
 */
#include "link/VantrelManagerConnection.h"

#include "libs/core/Config.h"
#include "libs/marshal/RPCClient.h"
#include "libs/medialink/protocol/RecordJSON.h"

#include <deque>

namespace NuvexaIF {

using namespace tovikmarshal;
using namespace vantrel;

namespace {

// Ends at the first reply without an error, when no call is left, or when the client is gone. If
// all three calls fail, the third error finds an empty list and nothing more is sent. The handler
// holds the client weakly, so waiting for a reply does not prolong its life.
void SendUntilAccepted(const std::weak_ptr<RPCClient>& inManager, std::deque<Call> inCalls)
{
    const auto manager = inManager.lock();
    if (!manager || inCalls.empty())
        return;
    Call call = std::move(inCalls.front());
    // The call has to leave the list before the handler copies it, or an error would send the same
    // call again.
    inCalls.pop_front();
    manager->SendRequest(std::move(call), [inManager, inCalls](const Reply& inReply) {
        if (inReply.error)
            SendUntilAccepted(inManager, inCalls);
    });
}

} // namespace

VantrelManagerConnection::VantrelManagerConnection(std::shared_ptr<RPCClient> inManager,
                                                   const ServerConnection& inEndpoint,
                                                   const std::u16string& inServerName, const tovikcore::File& inProject)
    : mManager(std::move(inManager))
{
    const RegistrationClientInfo client{inServerName, tovikcore::config::GetClientName(),
                                        tovikcore::config::GetClientVersion(), GetVantrelProtocolVersion()};
    OpenGenericAssetList assets;
    OpenProjectList projects;
    // The first message takes assets and the other two take projects, so the file goes into both
    // lists.
    if (!inProject.UTF8Path().empty()) {
        assets.mOpenAssets.emplace_back().mProjectFile = inProject;
        projects.projects.push_back(inProject);
    }

    // Tried in this order, from the fullest form down: the last sends only the client's name and
    // flags, without its application name or versions.
    SendUntilAccepted(mManager,
                      {
                          BuildCall(LinkMessage("RegisterServerWithVersionGeneric"), client, inEndpoint, assets),
                          BuildCall(LinkMessage("RegisterServerWithVersion"), client, inEndpoint, projects),
                          BuildCall(LinkMessage("RegisterServer"), client.name, inEndpoint, projects, client.headless,
                                    client.headlessOnly, client.selflinkOnly),
                      });
}

} // namespace NuvexaIF
