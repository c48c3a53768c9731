#include "libs/core/Text.h"

namespace tovikcore {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr char32_t kSurrogatesEnd = 0xE000;
constexpr char32_t kSupplementary = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t inValue)
{
    return inValue >= kHighSurrogates && inValue < kSurrogatesEnd;
}

char32_t TakeCodePoint(std::string_view& ioText)
{
    const auto lead = static_cast<unsigned char>(ioText.front());
    ioText.remove_prefix(1);
    if (lead < 0x80)
        return lead;
    if (lead < 0xC0 || lead >= 0xF8)
        return kReplacement;

    const int trailing = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t value = lead & (0x3F >> trailing);
    for (int i = 0; i < trailing; ++i) {
        if (ioText.empty() || (ioText.front() & 0xC0) != 0x80)
            return kReplacement;
        value = value << 6 | (ioText.front() & 0x3F);
        ioText.remove_prefix(1);
    }
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, kSupplementary};
    return value < kSmallest[trailing] || value > kLastCodePoint || IsSurrogate(value) ? kReplacement : value;
}

char32_t TakeCodePoint(std::u16string_view& ioText)
{
    const char32_t first = ioText.front();
    ioText.remove_prefix(1);
    if (!IsSurrogate(first))
        return first;
    if (first >= kLowSurrogates || ioText.empty() || ioText.front() < kLowSurrogates || !IsSurrogate(ioText.front()))
        return kReplacement;

    const char32_t second = ioText.front();
    ioText.remove_prefix(1);
    return kSupplementary + ((first - kHighSurrogates) << 10) + (second - kLowSurrogates);
}

} // namespace

std::u16string UTF8to16(std::string_view inText)
{
    std::u16string result;
    result.reserve(inText.size());
    while (!inText.empty()) {
        const char32_t value = TakeCodePoint(inText);
        if (value < kSupplementary) {
            result += static_cast<char16_t>(value);
        } else {
            result += static_cast<char16_t>(kHighSurrogates + ((value - kSupplementary) >> 10));
            result += static_cast<char16_t>(kLowSurrogates + (value & 0x3FF));
        }
    }
    return result;
}

std::string UTF16to8(std::u16string_view inText)
{
    std::string result;
    result.reserve(inText.size());
    while (!inText.empty()) {
        const char32_t value = TakeCodePoint(inText);
        const int trailing = value >= kSupplementary ? 3 : value >= 0x800 ? 2 : value >= 0x80 ? 1 : 0;
        constexpr char32_t kLeadMarks[] = {0, 0xC0, 0xE0, 0xF0};
        result += static_cast<char>(kLeadMarks[trailing] | value >> 6 * trailing);
        for (int i = trailing - 1; i >= 0; --i)
            result += static_cast<char>(0x80 | (value >> 6 * i & 0x3F));
    }
    return result;
}

std::u16string AsciiToUTF16(std::string_view inText)
{
    std::u16string result;
    result.reserve(inText.size());
    for (const char byte : inText)
        result += static_cast<unsigned char>(byte);
    return result;
}

std::string ToLowerAscii(std::string_view inText)
{
    std::string result(inText);
    for (char& letter : result) {
        if (letter >= 'A' && letter <= 'Z')
            letter += 'a' - 'A';
    }
    return result;
}

} // namespace tovikcore
