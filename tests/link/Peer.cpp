#include "tests/link/Peer.h"

#include "tests/support/Mailbox.h"

#include <cstdlib>

namespace nuvexatest {
namespace {

using namespace tovikcore::serialization;

tovikmarshal::Call MakeCall(const std::string& inName, const std::string& inArguments)
{
    return {"com.orvane.vantrel." + inName, std::any_cast<JSONArray>(ParseJSON('[' + inArguments + ']'))};
}

} // namespace

SocketFolder::SocketFolder()
{
    ::setenv("XDG_RUNTIME_DIR", GetPath().c_str(), true);
}

SocketFolder::~SocketFolder()
{
    ::unsetenv("XDG_RUNTIME_DIR");
}

std::string SocketFolder::FindServer(const std::string& inName) const
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GetPath())) {
        if (!entry.is_socket())
            continue;
        const std::string answer = Peer(entry.path()).Ask("ConnectToServer", R"("", "")");
        if (inName.empty() ? answer.starts_with("-1 ") : answer.find('"' + inName + '"') != std::string::npos)
            return entry.path();
    }
    return {};
}

std::future<tovikmarshal::Reply> Peer::Send(const std::string& inName, const std::string& inArguments)
{
    return mClient.SendRequest(MakeCall(inName, inArguments));
}

void Peer::Notify(const std::string& inName, const std::string& inArguments)
{
    mClient.SendNotification(MakeCall(inName, inArguments));
}

std::string Peer::Describe(std::future<tovikmarshal::Reply> inReply)
{
    if (inReply.wait_for(kPatience) != std::future_status::ready)
        return "no answer";
    const tovikmarshal::Reply reply = inReply.get();
    if (reply.error)
        return tovikcore::Concat(reply.error->code, ' ', reply.error->text);
    return reply.result.has_value() ? FormatJSON(std::any_cast<const JSONObject&>(reply.result).at("value")) : "OK";
}

} // namespace nuvexatest
