#include "link/BinaryDataChannel.h"

#include "libs/medialink/BinaryData.h"

namespace NuvexaIF {

using namespace processcoordination;

struct BinaryDataChannel::Loan {
    std::shared_ptr<WritableBinaryReference> block;
};

BinaryDataChannel::~BinaryDataChannel()
{
    for (const tovikcore::Guid& request : mLoans.List())
        ForgetBinaryData(request);
}

void BinaryDataChannel::GetBinaryData(const Responder& inResponder, const tovikcore::Guid& inRequest)
{
    ReleaseBinaryData(inRequest);
    const auto loan = std::make_shared<Loan>();
    if (!mLoans.Add(inRequest, inResponder, loan))
        return;

    ExpectBinaryData(inRequest, [inResponder, weakLoan = std::weak_ptr(loan)](auto inBlock, int inResult) {
        const auto loan = weakLoan.lock();
        if (!loan || !inBlock)
            return inResponder.SendError(inBlock ? kResultCancelled : inResult, u"The data was not generated");
        loan->block = inBlock;
        SendValueReply(inResponder, inBlock->GetSize(), tovikcore::FileDescriptor::Duplicate(inBlock->GetDescriptor()));
    });
}

void BinaryDataChannel::ReleaseBinaryData(const tovikcore::Guid& inRequest)
{
    if (mLoans.Take(inRequest))
        ForgetBinaryData(inRequest);
}

void BinaryDataChannel::DropPeer(const toviktransport::Session& inPeer)
{
    for (const tovikcore::Guid& request : mLoans.List(&inPeer))
        ReleaseBinaryData(request);
}

} // namespace NuvexaIF
