#pragma once

#include "libs/core/SharedSlot.h"
#include "libs/medialink/encoder/EncoderServer.h"
#include "link/export/RenderSessionParams.h"
#include "link/export/SessionCallbacks.h"

namespace NuvexaIF {

// Takes one session's export to the encoder, step by step as the encoder answers, and turns every way in which that can
// fail into an error callback. Safe on any thread.
class EncoderSubmission : public std::enable_shared_from_this<EncoderSubmission> {
public:
    // inServer is where the encoder is to fetch the source; without an address the export cannot run.
    EncoderSubmission(const RenderSessionParams& inParams, vantrel::SourceInfo inSourceInfo,
                      vantrel::ServerConnection inServer, std::shared_ptr<SessionCallbacks> inCallbacks);

    // inEncoder is null when the host has not asked for the formats yet.
    void SubmitToEncoder(const std::shared_ptr<vantrel::EncoderServer>& inEncoder);
    // Call it with the callbacks disabled, which is what stops a job that does not exist yet.
    void Cancel() const;

    // Nil while there is no job.
    tovikcore::Guid GetEncodeJobGuid() const;
    void HandleEncodeStatus(int inStatus);

private:
    void OnEncodeExporterReady(const vantrel::EncoderType& inType, vantrel::ConnectionStatus,
                               const std::shared_ptr<vantrel::EncoderGroup>& inExporter);
    void OnEncodeJobCreated(vantrel::ConnectionStatus, const std::shared_ptr<vantrel::EncoderOutputItem>& inJob);
    void OnEncodeJobQuery(vantrel::ConnectionStatus inStatus, vantrel::JobState inState) const;
    void Configure(vantrel::EncoderOutputItem& ioJob) const;

    // Runs a step, and reports one that answers false or throws.
    void Attempt(const std::function<bool()>& inStep) const;

    const RenderSessionParams mParams;
    const vantrel::SourceInfo mSourceInfo;
    const vantrel::ServerConnection mServer;
    const std::shared_ptr<SessionCallbacks> mCallbacks;
    tovikcore::SharedSlot<vantrel::EncoderServer> mEncoder;
    tovikcore::SharedSlot<vantrel::EncoderOutputItem> mJob;
};

} // namespace NuvexaIF
