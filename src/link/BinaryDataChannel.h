#pragma once

#include "link/PeerTable.h"

namespace NuvexaIF {

// Brings published blocks to the peers that wait for them. A block travels as a descriptor of its shared memory, and
// stays out of the pool until the peer releases it or goes.
class BinaryDataChannel {
public:
    // Each block that peers hold keeps a descriptor of this process open, and a process may have only a thousand or
    // so. The encoder holds a few at a time.
    static constexpr size_t kMaxLoans = 256;

    ~BinaryDataChannel();

    // Sent ahead of a render request with the same Guid. Answered with the block's size and descriptor, or with the
    // generation error. Refused while peers hold kMaxLoans blocks, or wait for them.
    void GetBinaryData(const Responder& inResponder, const tovikcore::Guid& inRequest);

    // Also withdraws a GetBinaryData that has not been answered.
    void ReleaseBinaryData(const tovikcore::Guid& inRequest);

    void DropPeer(const toviktransport::Session& inPeer);

private:
    // Empty until the block is published.
    struct Loan;

    using Loans = PeerTable<std::shared_ptr<Loan>>;

    // Shared with the receivers, which end a loan that is answered with an error.
    const std::shared_ptr<Loans> mLoans = std::make_shared<Loans>();
};

} // namespace NuvexaIF
