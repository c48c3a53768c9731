// zorb-encoder writes the engine's exports. The engine starts it with a connected socket, and it pulls every frame and
// block of sound from the engine's link server. docs/link-protocol.md has the messages.

#include "apps/encoder/EncoderService.h"
#include "libs/medialink/ffmpeg/Handles.h"
#include "libs/medialink/protocol/EncoderProtocol.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdio>

int main()
{
    struct stat control {};
    if (::fstat(vantrel::kEncoderControlDescriptor, &control) != 0 || !S_ISSOCK(control.st_mode)) {
        std::fputs("zorb-encoder is started by libnuvexaif.so and cannot be run by hand.\n", stderr);
        return 2;
    }

    // A file size limit, or a standard error that nobody reads, is a failed write and not the end of the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    vantrel::ffmpeg::SilenceFFmpegLog();

    zorb::EncoderService().Run(tovikcore::FileDescriptor(vantrel::kEncoderControlDescriptor));
}
