#pragma once

#include "libs/core/JSONConvert.h"
#include "libs/marshal/Envelope.h"
#include "libs/transport/Session.h"

#include <memory>

namespace tovikmarshal {

// Answers one request, from any thread. Copies share the request and only the first answer is sent. When the last copy
// dies unanswered the peer gets kErrorGeneral, so no request is left hanging.
class Responder {
public:
    Responder(std::weak_ptr<toviktransport::Session> inSession, uint64_t inRequestID);

    void SendSimpleOK() const;
    void SendGeneralResult(JSONValue inResult, tovikcore::FileDescriptor inDescriptor = {}) const;
    void SendError(int32_t inCode, const std::u16string& inText) const;

    // The connection that asked; empty once it is gone.
    std::shared_ptr<toviktransport::Session> GetSession() const;

private:
    class Request;
    std::shared_ptr<Request> mRequest;
};

// Answers with the object {"value": inValue}.
template <typename T>
void SendValueReply(const Responder& inResponder, const T& inValue, tovikcore::FileDescriptor inDescriptor = {})
{
    inResponder.SendGeneralResult(tovikcore::serialization::MakeJSONObject("value", inValue), std::move(inDescriptor));
}

} // namespace tovikmarshal
