/*
 * Hands out the media server and its file servers through completions that are run in the
 * background, never inside the call that asks for them. Both requests always report a connection,
 * since each only constructs an object in this process.
 */
#include "libs/medialink/VantrelMediaServer.h"

#include "libs/core/Trace.h"
#include "libs/medialink/FileServer.h"
#include "libs/medialink/ffmpeg/Handles.h"
#include "libs/medialink/threads/WorkQueue.h"

namespace vantrel {

void VantrelMediaServer::CreateVantrelServer(CreateCompletion inCompletion, uint64_t inParameter)
{
    TOVIK_TRACE("MediaLink", 6, "VantrelMediaServer::CreateVantrelServer parameter: ", inParameter);
    ffmpeg::SilenceFFmpegLog();
    RunInBackground([completion = std::move(inCompletion)] {
        completion(ConnectionStatus::kConnected, std::make_shared<VantrelMediaServer>());
    });
}

void VantrelMediaServer::RequestFileServer(FileServerCompletion inCompletion,
                                           const std::u16string& inMediaAcceleratorPath)
{
    // The path is captured by value, because the caller's string may be gone when the task runs.
    RunInBackground([completion = std::move(inCompletion), inMediaAcceleratorPath] {
        completion(ConnectionStatus::kConnected, std::make_shared<FileServer>(inMediaAcceleratorPath));
    });
}

} // namespace vantrel
