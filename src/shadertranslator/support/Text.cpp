#include "shadertranslator/support/Text.h"

#include <cstdio>

namespace NuvexaIF::shader {

int FormatText(char* outText, size_t inSize, const char* inFormat, ...)
{
    va_list arguments;
    va_start(arguments, inFormat);
    const int length = FormatTextV(outText, inSize, inFormat, arguments);
    va_end(arguments);
    return length;
}

int FormatTextV(char* outText, size_t inSize, const char* inFormat, va_list inArguments)
{
    // On a copy, so that the caller may format the same arguments again.
    va_list arguments;
    va_copy(arguments, inArguments);
    const int length = std::vsnprintf(outText, inSize, inFormat, arguments);
    va_end(arguments);
    return length;
}

char* AllocateFormatV(Allocator& ioAllocator, const char* inFormat, va_list inArguments)
{
    const int length = FormatTextV(nullptr, 0, inFormat, inArguments);
    // A text too long to format is also too long to allocate.
    const size_t size = length < 0 ? SIZE_MAX : size_t(length) + 1;
    auto* text = static_cast<char*>(Allocate(ioAllocator, size));
    if (text)
        FormatTextV(text, size, inFormat, inArguments);
    return text;
}

} // namespace NuvexaIF::shader
