#pragma once

#include "shadertranslator/support/Allocator.h"

#include <cstdarg>

namespace NuvexaIF::shader {

// As snprintf.
int FormatText(char* outText, size_t inSize, const char* inFormat, ...);
int FormatTextV(char* outText, size_t inSize, const char* inFormat, va_list inArguments);

// A formatted text of any length, for the caller to release. Null when the memory is refused.
char* AllocateFormatV(Allocator& ioAllocator, const char* inFormat, va_list inArguments);

// A piece of a line, held by value. The longest that a profile can make, eight indexed operands with their modifiers,
// fits with room to spare.
struct Text {
    char characters[1024];
};

// Lets a Text, like an enumerator, stand among the arguments of a format.
inline const char* FormatArgument(const Text& inText)
{
    return inText.characters;
}

template <typename T>
auto FormatArgument(const T& inValue)
{
    if constexpr (std::is_enum_v<T>)
        return static_cast<int>(inValue);
    else
        return inValue;
}

Text Format(const char* inFormat, const auto&... inArguments)
{
    Text text;
    FormatText(text.characters, sizeof text.characters, inFormat, FormatArgument(inArguments)...);
    return text;
}

} // namespace NuvexaIF::shader
