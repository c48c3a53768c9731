/*
 * Answers the engine's messages on the connection's thread and hands jobs to a single job thread,
 * which replies when each ends. The map of stop sources, guarded by the mutex, links the two
 * threads: a job enters it on arrival and leaves it just before its reply. Once the connection is
 * lost, what remains in the map is stopped and the job thread is shut down.
 */
#include "apps/encoder/EncoderService.h"

#include "apps/encoder/Export.h"
#include "apps/encoder/Formats.h"
#include "apps/encoder/JobFailure.h"
#include "libs/core/Trace.h"
#include "libs/medialink/protocol/EncoderProtocol.h"

namespace zorb {

using namespace tovikmarshal;
using namespace vantrel;

void EncoderService::Run(tovikcore::FileDescriptor inControlSocket)
{
    const auto registrar = std::make_shared<MessageRegistrar>();
    registrar->Register(kMessageDescribe, this, &EncoderService::Describe);
    registrar->Register(kMessageEncode, this, &EncoderService::Encode);
    registrar->Register(kMessageCancel, this, &EncoderService::Cancel);

    std::promise<void> engineGone;
    const RPCClient engine(std::move(inControlSocket), registrar, [&] { engineGone.set_value(); });
    engineGone.get_future().wait();
    // Stop requests go out before the job thread is stopped, so that a long export is cut short
    // instead of running to its end.
    CancelAll();
    mJobThread.Stop();
}

void EncoderService::Describe(const Responder& inResponder)
{
    SendValueReply(inResponder, EncoderDescription{kEncoderProtocolVersion, DescribeFormats()});
}

void EncoderService::Encode(const Responder& inResponder, const EncodeJob& inJob)
{
    const std::lock_guard lock(mMutex);
    // The stop source is created here, not when the job starts, so a job still waiting in the
    // queue can be cancelled too. Responder and job are copied into the call, as the references do
    // not outlast this message.
    mJobThread.Post(std::bind_front(&EncoderService::RunJob, this, inResponder, inJob, mJobs[inJob.id].get_token()));
}

void EncoderService::Cancel(const tovikcore::Guid& inJob)
{
    const std::lock_guard lock(mMutex);
    // A job that has already ended is no longer found, and cancelling it does nothing.
    if (const auto job = mJobs.find(inJob); job != mJobs.end())
        job->second.request_stop();
}

void EncoderService::CancelAll()
{
    const std::lock_guard lock(mMutex);
    for (auto& [id, stop] : mJobs)
        stop.request_stop();
}

void EncoderService::RunJob(const Responder& inResponder, const EncodeJob& inJob, std::stop_token inStop)
{
    TOVIK_TRACE("Encoder", 5, "EncoderService::RunJob ", inJob.outputFile, " for host kind ", inJob.origin.hostKind);
    const auto reportProgress = [&](double inProgress) {
        if (const auto engine = inResponder.GetSession())
            engine->Send({WriteEnvelope({.call = BuildCall(kMessageProgress, inJob.id, inProgress)}), {}});
    };

    JobState state = JobState::kDone;
    try {
        Export(inJob, inStop, reportProgress);
    } catch (const std::exception& error) {
        TOVIK_TRACE("Encoder", 1, "EncoderService::RunJob failed: ", error.what());
        const auto* failure = dynamic_cast<const JobFailure*>(&error);
        // Stopping closes the source, which can surface as some other error, so a requested stop
        // outranks whatever state the exception carries.
        state = inStop.stop_requested() ? JobState::kCancelled : failure ? failure->GetState() : JobState::kFailed;
    }
    {
        const std::lock_guard lock(mMutex);
        mJobs.erase(inJob.id);
    }
    SendValueReply(inResponder, state);
}

} // namespace zorb
