/*
 * Turns FFmpeg's negative results into exceptions with a readable reason, and installs a
 * process-wide log callback that forwards warnings and worse to the trace.
 */
#include "libs/medialink/ffmpeg/Handles.h"

#include "libs/core/Trace.h"
#include "libs/medialink/LinkError.h"

#include <array>
#include <mutex>

namespace vantrel::ffmpeg {
namespace {

std::string FormatLogLine(void* inContext, int inLevel, const char* inFormat, va_list inArguments)
{
    // A longer message is cut to 511 characters and a closing null.
    std::array<char, 512> line{};
    int printPrefix = 1;
    av_log_format_line2(inContext, inLevel, inFormat, inArguments, line.data(), line.size(), &printPrefix);
    const std::string_view text(line.data());
    return std::string(text.substr(0, text.find('\n')));
}

void TraceLogLine(void* inContext, int inLevel, const char* inFormat, va_list inArguments)
{
    // FFmpeg's level numbers rise as messages matter less, so this drops info and debug output
    // before anything is formatted.
    if (inLevel <= AV_LOG_WARNING)
        TOVIK_TRACE("FFmpeg", 5, FormatLogLine(inContext, inLevel, inFormat, inArguments));
}

} // namespace

int Check(int inResult, std::string_view inFailure)
{
    if (inResult >= 0)
        return inResult;
    std::array<char, AV_ERROR_MAX_STRING_SIZE> reason{};
    av_strerror(inResult, reason.data(), reason.size());
    throw LinkError(std::string(inFailure) + ": " + reason.data() + ".");
}

void SilenceFFmpegLog()
{
    static std::once_flag once;
    // Several threads may call this at once; the callback is set a single time.
    std::call_once(once, av_log_set_callback, TraceLogLine);
}

} // namespace vantrel::ffmpeg
