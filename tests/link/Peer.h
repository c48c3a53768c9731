#pragma once

#include "libs/marshal/RPCClient.h"
#include "tests/support/Folders.h"

namespace nuvexatest {

// While it lives, the engine's sockets are made in this folder, where a peer can find them.
class SocketFolder : public TemporaryFolder {
public:
    SocketFolder();
    ~SocketFolder();

    // Empty when there is no link server of that name. The link manager has none.
    std::string FindServer(const std::string& inName = "TestServer") const;
};

// A client of a link server that speaks in JSON texts.
class Peer {
public:
    explicit Peer(const std::string& inAddress) : mClient(inAddress) {}

    // inName has no prefix, and inArguments no brackets.
    std::future<tovikmarshal::Reply> Send(const std::string& inName, const std::string& inArguments);
    void Notify(const std::string& inName, const std::string& inArguments);

    // Waits, and answers "OK", the value's text, or the error's code and text.
    static std::string Describe(std::future<tovikmarshal::Reply> inReply);
    std::string Ask(const std::string& inName, const std::string& inArguments)
    {
        return Describe(Send(inName, inArguments));
    }

private:
    tovikmarshal::RPCClient mClient;
};

} // namespace nuvexatest
