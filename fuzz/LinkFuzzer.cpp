// The input is what one peer sends to a link server, a message to a line.
#include "fuzz/Fuzzer.h"
#include "link/MessageCatalogue.h"
#include "link/ServerImpl.h"

#include <sstream>

namespace {

using nuvexafuzz::Expect;

// Feeds each line that reads as an envelope with a call to the handlers of one server, with a Peer
// as the session that sent it. The peer checks that whatever is sent back can be read and has an
// id.
class Peer final : public toviktransport::Session {
public:
    void Start(MessageHandler, ClosedHandler) override {}
    void Close() override {}
    void Send(toviktransport::Message inMessage) override
    {
        Expect(tovikmarshal::ReadEnvelope(inMessage.bytes).id.has_value(), "a reply can be read, and has an id");
    }
};

std::optional<tovikmarshal::Envelope> TryToRead(const std::string& inBytes)
{
    try {
        return tovikmarshal::ReadEnvelope(inBytes);
    } catch (const std::exception&) {
        // Malformed lines are expected input, so they are skipped and the lines after them still
        // run.
        return std::nullopt;
    }
}

} // namespace

int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    // The server comes first because the registrar's handlers are registered against it. Both are
    // static, so the server's state carries over from one input to the next.
    static const auto server = std::make_shared<NuvexaIF::ServerImpl>(u"Fuzzed", NuvexaIF::ServerImpl::Parameters());
    static const auto registrar = [] {
        tovikmarshal::MessageRegistrar messages;
        RegisterLinkMessages(messages, *server);
        return messages;
    }();

    const auto peer = std::make_shared<Peer>();
    std::istringstream lines{std::string(nuvexafuzz::AsText(inData, inSize))};
    for (std::string line; std::getline(lines, line);) {
        if (const auto message = TryToRead(line); message && message->call)
            registrar.Dispatch(*message, peer);
    }
    return 0;
}
