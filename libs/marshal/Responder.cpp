/*
 * Turns the answers to a request into at most one envelope on its session. The Send methods differ
 * only in what they put in the envelope; Request::Answer decides whether it goes out and stamps
 * the id on it.
 */
#include "libs/marshal/Responder.h"

#include <atomic>

namespace tovikmarshal {

class Responder::Request {
public:
    Request(std::weak_ptr<toviktransport::Session> inSession, uint64_t inID) : mSession(std::move(inSession)), mID(inID)
    {}

    // After an earlier answer the flag is already set, and this one goes nowhere.
    ~Request() { Answer({.error = Error{kErrorGeneral, u"The request was not answered"}}); }

    void Answer(Envelope inReply, tovikcore::FileDescriptor inDescriptor = {})
    {
        // The exchange reads and sets the flag in one step: of two threads that answer at once,
        // one sees false and sends, the other sees true and returns.
        if (mAnswered.exchange(true))
            return;
        inReply.id = mID;
        if (const auto session = GetSession())
            session->Send({WriteEnvelope(std::move(inReply)), std::move(inDescriptor)});
    }

    std::shared_ptr<toviktransport::Session> GetSession() const { return mSession.lock(); }

private:
    // Weak, so that a responder kept for long does not keep its connection alive. An answer for a
    // session that is gone is dropped.
    const std::weak_ptr<toviktransport::Session> mSession;
    const uint64_t mID;
    std::atomic<bool> mAnswered = false;
};

Responder::Responder(std::weak_ptr<toviktransport::Session> inSession, uint64_t inRequestID)
    : mRequest(std::make_shared<Request>(std::move(inSession), inRequestID))
{}

void Responder::SendSimpleOK() const
{
    mRequest->Answer({});
}

void Responder::SendGeneralResult(JSONValue inResult, tovikcore::FileDescriptor inDescriptor) const
{
    mRequest->Answer({.result = std::move(inResult)}, std::move(inDescriptor));
}

void Responder::SendError(int32_t inCode, const std::u16string& inText) const
{
    mRequest->Answer({.error = Error{inCode, inText}});
}

std::shared_ptr<toviktransport::Session> Responder::GetSession() const
{
    return mRequest->GetSession();
}

} // namespace tovikmarshal
