#pragma once

#include "link/PeerTable.h"

namespace NuvexaIF {

// Brings published blocks to the peers that wait for them. A block travels as a descriptor of its shared memory, and
// stays out of the pool until the peer releases it or goes.
class BinaryDataChannel {
public:
    ~BinaryDataChannel();

    // Sent ahead of a render request with the same Guid. Answered with the block's size and descriptor, or with the
    // generation error.
    void GetBinaryData(const Responder& inResponder, const tovikcore::Guid& inRequest);

    // Also withdraws a GetBinaryData that has not been answered.
    void ReleaseBinaryData(const tovikcore::Guid& inRequest);

    void DropPeer(const toviktransport::Session& inPeer);

private:
    // Empty until the block is published.
    struct Loan;

    PeerTable<std::shared_ptr<Loan>> mLoans;
};

} // namespace NuvexaIF
