/*
 * Formats printf-style messages and passes them to the tracer under one category. The level is
 * checked first, so a silenced message costs no formatting.
 */
#include "GPUDevice/base/gpu_log.h"

#include "libs/core/Trace.h"

#include <cstdarg>
#include <cstdio>

namespace NuvexaIF {
namespace {

constexpr const char* kCategory = "GPUDevice";
constexpr size_t kMessageSize = 1024; // longer messages are cut

// A site for each level, so that silenced information does not silence the errors with it.
bool IsTraced(uint32_t level)
{
    static constinit tovikcore::TraceSite errors, information;
    // Levels up to 5 ask the error site and higher ones the information site: 3 counts as an
    // error, 7 as information.
    return level <= kLogError ? errors.IsEnabled(kCategory, kLogError) : information.IsEnabled(kCategory, kLogInfo);
}

} // namespace

void gpu_log(const char* file, uint32_t line, const char*, const char*, uint32_t level, const char* format, ...)
{
    if (!IsTraced(level))
        return;

    char message[kMessageSize];
    va_list arguments;
    va_start(arguments, format);
    // Writes at most 1023 characters and the terminating zero, whatever the length of the result.
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);

    std::string text = message;
    // Takes off one character at most, as the source line brings its own line break.
    if (text.ends_with('\n') || text.ends_with('\r'))
        text.pop_back();
    if (file)
        text += tovikcore::Concat("\n", file, "(", line, "): <- this is source of the above log message.");
    tovikcore::Trace(static_cast<int>(level), kCategory, text);
}

void gpu_assert(bool, const char*) {}

std::ostream& gpu_log_endl(std::ostream& stream)
{
    return stream << "\r\n" << std::flush;
}

} // namespace NuvexaIF
