#pragma once

#include "libs/core/Guid.h"
#include "libs/medialink/BinaryReference.h"

#include <functional>
#include <memory>

// Pooled blocks of memory, and the channel that hands them to a peer process under a request's identifier.
// Everything here may be called on any thread.
namespace processcoordination {

// How the making of a block ended: the status of render completions and the code of generation errors.
constexpr int kResultSuccess = 0;
constexpr int kResultFailed = -1;
constexpr int kResultCancelled = -6;
// A failure because the media's data is gone from its file.
constexpr int kResultDataMissing = -7;

// Answers whether this process can make shared memory.
bool InitializeClient();
// Gives the idle blocks of the pools back to the system. Blocks in use stay valid.
void UninitializeClient();

// A page-aligned shared block that may hold what an earlier user left in it. Answers kResultFailed, and no block,
// for a size of 0, a size beyond 32 bits, or when the system has none to give.
int GetWritableBinaryData(uint64_t inSize, std::shared_ptr<WritableBinaryReference>& outBlock);

// The same for a block that stays in this process, and so costs no descriptor. Null on failure.
std::shared_ptr<BinaryReference> GetPrivateBinaryData(uint64_t inSize);

// The peer's side: a read-only view of a block whose descriptor it was sent, or null when the block is smaller than
// inSize. The caller keeps the descriptor and may close it at once.
std::shared_ptr<BinaryReference> MapSharedBinaryData(int inDescriptor, uint64_t inSize);

// Receives a block and kResultSuccess, or no block and the generation error.
using BinaryDataReceiver = std::function<void(std::shared_ptr<WritableBinaryReference> inBlock, int inResult)>;

// Says that a peer waits for a request's block; call it before the request is started. The receiver runs at most
// once, inside the Put call, with no lock held.
void ExpectBinaryData(const tovikcore::Guid& inRequest, BinaryDataReceiver inReceiver);
void ForgetBinaryData(const tovikcore::Guid& inRequest);
bool IsBinaryDataExpected(const tovikcore::Guid& inRequest);

// Publishes a filled block; one that no peer expects is dropped. With inCopy the peer is given a copy, so that the
// caller may go on writing to its own.
void PutCompletedBinaryData(const tovikcore::Guid& inRequest, const std::shared_ptr<WritableBinaryReference>& inBlock,
                            bool inCopy);
// Tells the peer that the request's block will not come.
void PutBinaryDataGenerationError(const tovikcore::Guid& inRequest, int inError);

} // namespace processcoordination
