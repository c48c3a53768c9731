#pragma once

#include <nuvexaif/Host.h>

#include <memory>

// The link server's place in the engine's life.
namespace NuvexaIF {

class ServerImpl;

// Does nothing without a name and at least one parameter. The server that it replaces goes on serving for as long as
// an export session holds it.
void StartLinkServer(const char* inServerName, const NXServerParams* inParams);

// Null when none has been started.
std::shared_ptr<ServerImpl> GetServerImpl();

// Silences and forgets every export session, freed or not, and stops every link server.
void StopLinkService();

} // namespace NuvexaIF
