#pragma once

#include "libs/medialink/protocol/LinkRecords.h"

#include <memory>

namespace tovikmarshal {
class RPCClient;
}

namespace NuvexaIF {

// A link server's entry with the link manager, which lasts as long as this object. Managers of different ages know
// different messages, so three are tried in turn. Nobody is told how it ends: the server serves either way.
class VantrelManagerConnection {
public:
    // The project, unless its path is empty, is listed as open.
    VantrelManagerConnection(std::shared_ptr<tovikmarshal::RPCClient> inManager,
                             const vantrel::ServerConnection& inEndpoint, const std::u16string& inServerName,
                             const tovikcore::File& inProject);

private:
    const std::shared_ptr<tovikmarshal::RPCClient> mManager;
};

} // namespace NuvexaIF
