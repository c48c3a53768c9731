#pragma once

namespace tovikmarshal {
class MessageRegistrar;
}

namespace NuvexaIF {

class ServerImpl;

// Registers every message that a link server answers. The server must outlive the registrar's use.
void RegisterLinkMessages(tovikmarshal::MessageRegistrar& ioRegistrar, ServerImpl& inServer);

} // namespace NuvexaIF
