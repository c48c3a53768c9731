// zorb-encoder writes the engine's exports. The engine starts it with a connected socket, and it pulls every frame and
// block of sound from the engine's link server. docs/link-protocol.md has the messages.

#include "apps/encoder/EncoderService.h"
#include "libs/medialink/ffmpeg/Handles.h"
#include "libs/medialink/protocol/EncoderArguments.h"
#include "libs/medialink/protocol/EncoderProtocol.h"

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <span>

int main(int argc, char** argv)
{
    struct stat control {};
    if (::fstat(vantrel::kEncoderControlDescriptor, &control) != 0 || !S_ISSOCK(control.st_mode)) {
        std::fputs("zorb-encoder is started by libnuvexaif.so and cannot be run by hand.\n", stderr);
        return 2;
    }
    // It is started headless, which it always is, and told the host's media cache folder, which an export does not
    // need: every frame comes from the link server. Anything else on the command line is a mistake of the engine's.
    if (!vantrel::ReadEncoderArguments(std::span<const char* const>(argv, std::max(argc, 1)).subspan(1))) {
        std::fputs("zorb-encoder: the command line holds an argument that it does not know.\n", stderr);
        return 2;
    }

    // A file size limit, or a standard error that nobody reads, is a failed write and not the end of the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    vantrel::ffmpeg::SilenceFFmpegLog();

    zorb::EncoderService().Run(tovikcore::FileDescriptor(vantrel::kEncoderControlDescriptor));
}
