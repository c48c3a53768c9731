#pragma once

#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace tovikcore {

// Both conversions put U+FFFD in the place of whatever is not well formed.
std::u16string UTF8to16(std::string_view inText);
std::string UTF16to8(std::u16string_view inText);

// Widens each byte to one code unit.
std::u16string AsciiToUTF16(std::string_view inText);

// Lowers A to Z and leaves every other byte alone, whatever the host's locale.
std::string ToLowerAscii(std::string_view inText);

namespace detail {

template <typename T>
void WritePart(std::ostream& ioStream, const T& inPart)
{
    if constexpr (std::is_convertible_v<const T&, std::u16string_view>)
        ioStream << UTF16to8(inPart);
    else if constexpr (std::is_enum_v<T>)
        ioStream << +static_cast<std::underlying_type_t<T>>(inPart);
    else if constexpr (std::is_same_v<T, unsigned char> || std::is_same_v<T, signed char>)
        ioStream << +inPart;
    else
        ioStream << inPart;
}

} // namespace detail

// Joins texts (narrow or wide), numbers, enumerators and anything else that can be streamed into one UTF-8 text.
template <typename... Parts>
std::string Concat(const Parts&... inParts)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    (detail::WritePart(stream, inParts), ...);
    return std::move(stream).str();
}

} // namespace tovikcore
