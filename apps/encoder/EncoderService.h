#pragma once

#include "libs/core/Executor.h"
#include "libs/marshal/RPCClient.h"
#include "libs/medialink/protocol/EncoderRecords.h"

#include <stop_token>

namespace zorb {

// Answers the engine, and runs its jobs one after another: each can keep every processor busy.
class EncoderService {
public:
    // Returns when the engine has gone, however it went, and the unfinished jobs have removed their files.
    void Run(tovikcore::FileDescriptor inControlSocket);

private:
    // These run on the connection's thread.
    void Describe(const tovikmarshal::Responder& inResponder);
    void Encode(const tovikmarshal::Responder& inResponder, const vantrel::EncodeJob& inJob);
    void Cancel(const tovikcore::Guid& inJob);
    void CancelAll();

    void RunJob(const tovikmarshal::Responder& inResponder, const vantrel::EncodeJob& inJob, std::stop_token inStop);

    std::mutex mMutex;
    std::map<tovikcore::Guid, std::stop_source> mJobs;
    tovikcore::Executor mJobThread{"job"};
};

} // namespace zorb
