/*
 * Turns a source and an output path into an encode job and hands it to the server. The server is
 * held weakly, so a group that the host keeps does not keep the encoder alive.
 */
#include "libs/medialink/encoder/EncoderGroup.h"

#include "libs/medialink/LinkError.h"
#include "libs/medialink/encoder/EncoderServer.h"

#include <filesystem>

namespace vantrel {

EncoderGroup::EncoderGroup(std::weak_ptr<EncoderServer> inServer, ExportOrigin inOrigin,
                           std::optional<SourceInfo> inSourceInfo)
    : mServer(std::move(inServer)), mOrigin(std::move(inOrigin)), mSourceInfo(std::move(inSourceInfo))
{}

void EncoderGroup::CreateOutputItem(ItemCompletion inCompletion, const EncoderType& inType,
                                    const tovikcore::File& inOutput) const
{
    const auto server = mServer.lock();
    if (!server)
        throw LinkError("The encoder is not connected.");

    EncodeJob job{.id = tovikcore::Guid::CreateUnique(), .origin = mOrigin, .sourceInfo = mSourceInfo, .type = inType};
    job.outputFile = inOutput.MakeAbsolute();
    const auto folder = std::filesystem::path(job.outputFile.UTF8Path()).parent_path();
    // For /out/a.mov this is a file in /out named by a dot, the job's id and .part, so two jobs
    // with the same output do not share it.
    job.temporaryFile = tovikcore::File((folder / ("." + job.id.AsUTF8String() + ".part")).string());
    server->Enqueue(std::move(job), std::move(inCompletion));
}

} // namespace vantrel
