#include "link/BinaryDataChannel.h"

#include "libs/medialink/BinaryData.h"

#include <fcntl.h>

#include <string>

namespace NuvexaIF {

using namespace processcoordination;

namespace {

// A peer may read a block and nothing more: once released, the block is filled again for the engine or another peer.
// Opening the block's memory anew is what gives a descriptor that cannot write.
tovikcore::FileDescriptor OpenForReading(int inDescriptor)
{
    const std::string path = "/proc/self/fd/" + std::to_string(inDescriptor);
    return tovikcore::FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

} // namespace

struct BinaryDataChannel::Loan {
    std::shared_ptr<WritableBinaryReference> block;
};

BinaryDataChannel::~BinaryDataChannel()
{
    for (const tovikcore::Guid& request : mLoans->List())
        ForgetBinaryData(request);
}

void BinaryDataChannel::GetBinaryData(const Responder& inResponder, const tovikcore::Guid& inRequest)
{
    ReleaseBinaryData(inRequest);
    if (mLoans->Count() >= kMaxLoans)
        return inResponder.SendError(kResultFailed, u"Too many blocks are held");
    const auto loan = std::make_shared<Loan>();
    if (!mLoans->Add(inRequest, inResponder, loan))
        return;

    ExpectBinaryData(inRequest, [inResponder, inRequest, weakLoans = std::weak_ptr(mLoans),
                                 weakLoan = std::weak_ptr(loan)](auto inBlock, int inResult) {
        const auto loan = weakLoan.lock();
        if (!loan)
            return inResponder.SendError(inBlock ? kResultCancelled : inResult, u"The data was not generated");
        tovikcore::FileDescriptor readable =
            inBlock ? OpenForReading(inBlock->GetDescriptor()) : tovikcore::FileDescriptor();
        if (!readable) {
            // A loan without a block holds nothing, so it ends with its answer, unless the peer has asked again.
            if (const auto loans = weakLoans.lock(); loans && loans->Find(inRequest) == loan)
                loans->Take(inRequest);
            return inResponder.SendError(inBlock ? kResultFailed : inResult, u"The data was not generated");
        }
        loan->block = inBlock;
        SendValueReply(inResponder, inBlock->GetSize(), std::move(readable));
    });
}

void BinaryDataChannel::ReleaseBinaryData(const tovikcore::Guid& inRequest)
{
    if (mLoans->Take(inRequest))
        ForgetBinaryData(inRequest);
}

void BinaryDataChannel::DropPeer(const toviktransport::Session& inPeer)
{
    for (const tovikcore::Guid& request : mLoans->List(&inPeer))
        ReleaseBinaryData(request);
}

} // namespace NuvexaIF
