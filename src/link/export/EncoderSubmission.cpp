/*
 * Hands one export to the encoder and reports failures through the session's callbacks. The work
 * is a chain of replies: SubmitToEncoder queues the export, OnEncodeExporterReady asks the group
 * it receives for an output item, and OnEncodeJobCreated configures that job and starts the queue.
 * Once a job has stopped, HandleEncodeStatus queries its state to find the matching error. Replies
 * are bound to a weak pointer, so the owner must keep the object alive until the chain is done.
 */
#include "link/export/EncoderSubmission.h"

#include "engine/Conversions.h"
#include "engine/EncoderConnection.h"
#include "engine/NuvexaIF.h"
#include "libs/core/Trace.h"
#include "libs/core/WeakBind.h"

namespace NuvexaIF {

using namespace vantrel;
using tovikcore::WeakBind;

EncoderSubmission::EncoderSubmission(const RenderSessionParams& inParams, SourceInfo inSourceInfo,
                                     ServerConnection inServer, std::shared_ptr<SessionCallbacks> inCallbacks)
    : mParams(inParams), mSourceInfo(std::move(inSourceInfo)), mServer(std::move(inServer)),
      mCallbacks(std::move(inCallbacks))
{}

// Reports kNXExportFailed when the step returns false or throws a std::exception, whose text goes
// only to the trace. The step runs before this returns, which is why the callers' lambdas may
// capture by reference.
void EncoderSubmission::Attempt(const std::function<bool()>& inStep) const
{
    try {
        if (inStep())
            return;
    } catch (const std::exception& error) {
        TOVIK_TRACE("VTIFRenderSession", 1, "EncoderSubmission::Attempt failed: ", error.what());
    }
    mCallbacks->Error(kNXExportFailed);
}

void EncoderSubmission::SubmitToEncoder(const std::shared_ptr<EncoderServer>& inEncoder)
{
    Attempt([&] {
        const auto connection = NuvexaIF::GetEncoderConnection();
        const auto type = connection ? connection->FindEncoderFormat(mParams.format) : std::nullopt;
        // An empty address means that the link server has no socket, so the encoder would have no
        // way to reach the source. Failing here leaves nothing queued.
        if (!inEncoder || !type || mServer.address.empty())
            return false;
        // Stored before the export is queued, because the later steps reach the encoder through
        // mEncoder.
        mEncoder.Exchange(inEncoder);

        const ExportOrigin origin{mServer, mSourceInfo.id, mParams.sourceFile,
                                  static_cast<uint32_t>(NuvexaIF::GetHostApplicationKind())};
        const auto reply = WeakBind(&EncoderSubmission::OnEncodeExporterReady, weak_from_this(), *type);
        // Only an export with a name sends its source info along; otherwise the encoder gets just
        // the origin.
        if (mParams.name.empty())
            inEncoder->QueueExport(reply, origin);
        else
            inEncoder->QueueExportWithSourceInfo(reply, origin, mSourceInfo);
        return true;
    });
}

// The status is not looked at: a null group is what counts as failure, as a null job does in the
// next step.
void EncoderSubmission::OnEncodeExporterReady(const EncoderType& inType, ConnectionStatus,
                                              const std::shared_ptr<EncoderGroup>& inExporter)
{
    Attempt([&] {
        if (!inExporter)
            return false;
        inExporter->CreateOutputItem(WeakBind(&EncoderSubmission::OnEncodeJobCreated, weak_from_this()), inType,
                                     mParams.outputFile);
        return true;
    });
}

void EncoderSubmission::OnEncodeJobCreated(ConnectionStatus, const std::shared_ptr<EncoderOutputItem>& inJob)
{
    Attempt([&] {
        if (!inJob)
            return false;
        // Preset, range and options have to be in place before StartQueue sets the job going.
        Configure(*inJob);
        // Kept before the test, so that a cancel either finds the job or is seen here.
        mJob.Exchange(inJob);
        mCallbacks->IsEnabled() ? mEncoder.Get()->StartQueue() : Cancel();
        return true;
    });
}

void EncoderSubmission::Configure(EncoderOutputItem& ioJob) const
{
    // An existing preset file wins over the preset Guid. When there is no such file and the job
    // does not list the Guid, neither is applied and the job keeps the settings it was created
    // with.
    if (mParams.presetFile.Exists())
        ioJob.LoadPresetFile(mParams.presetFile);
    else if (const auto preset = ConvertFromNXGUID(mParams.preset); ioJob.GetPresets().contains(preset))
        ioJob.SelectPreset(preset);

    // An empty or reversed work area sets no range: in 10 and out 20 are applied, in 10 and out 10
    // are not.
    if (mParams.useWorkArea && mSourceInfo.workInPoint < mSourceInfo.workOutPoint)
        ioJob.SetRange(mSourceInfo.workInPoint, mSourceInfo.workOutPoint);
    ioJob.SetOption(mParams.jobOptions);
}

// Does nothing until OnEncodeJobCreated has stored a job. The encoder was stored earlier in the
// chain, so it is there whenever a job is.
void EncoderSubmission::Cancel() const
{
    if (const auto job = mJob.Get())
        mEncoder.Get()->CancelJob(job->GetGuid());
}

// Gives a default Guid as long as there is no job.
tovikcore::Guid EncoderSubmission::GetEncodeJobGuid() const
{
    const auto job = mJob.Get();
    return job ? job->GetGuid() : tovikcore::Guid();
}

// A stopped job does not say why it stopped, so its state is queried and OnEncodeJobQuery decides.
// Any other status is reported at once as a failed export.
void EncoderSubmission::HandleEncodeStatus(int inStatus)
{
    if (inStatus != EncoderServer::kStatusJobStopped)
        return mCallbacks->Error(kNXExportFailed);
    mEncoder.Get()->QueryJobState(GetEncodeJobGuid(), WeakBind(&EncoderSubmission::OnEncodeJobQuery, weak_from_this()));
}

void EncoderSubmission::OnEncodeJobQuery(ConnectionStatus inStatus, JobState inState) const
{
    // Tested first, so that the state is judged only when the encoder could be asked.
    if (inStatus == ConnectionStatus::kOffline)
        return mCallbacks->Error(kNXOffline);
    switch (inState) {
    case JobState::kSourceFailed:
        return mCallbacks->Error(kNXExportSourceError);
    case JobState::kCannotWrite:
        return mCallbacks->Error(kNXExportOutputError);
    case JobState::kDiskFull:
        return mCallbacks->Error(kNXExportDiskFull);
    case JobState::kFailed:
        return mCallbacks->Error(kNXExportFailed);
    // The remaining states are not treated as errors, and the callbacks hear nothing of them from
    // here.
    default:
        return;
    }
}

} // namespace NuvexaIF
