#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tovikmarshal {
class RPCClient;
}

namespace vantrel {

// The folder in which this library looks first for the programs that it starts.
void SetVantrelManagerFolderPath(std::u16string_view inFolder);
std::string GetVantrelManagerFolderPath();

// A new connection to the link manager, which lists the link servers of this process. The manager runs inside the
// process for as long as such a connection exists. Raises LinkError when it cannot be started.
std::shared_ptr<tovikmarshal::RPCClient> LaunchVantrelManagerRPC();

} // namespace vantrel
