#include "libs/core/Settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace tovikcore {
namespace {

// Removes and answers what stands before the separator.
std::string_view TakeUntil(std::string_view& ioText, char inSeparator)
{
    const std::string_view head = ioText.substr(0, ioText.find(inSeparator));
    ioText.remove_prefix(std::min(head.size() + 1, ioText.size()));
    return head;
}

} // namespace

Settings ParseSettings(std::string_view inText)
{
    Settings settings;
    while (!inText.empty()) {
        std::string_view item = TakeUntil(inText, ',');
        const std::string key(TakeUntil(item, '='));
        settings[key] = item;
    }
    return settings;
}

Settings ReadSettingsFromEnvironment(const char* inVariable)
{
    const char* text = std::getenv(inVariable);
    return ParseSettings(text ? text : "");
}

std::optional<int64_t> ParseSettingInteger(std::string_view inValue)
{
    int64_t value = 0;
    const char* const end = inValue.data() + inValue.size();
    const auto [stop, error] = std::from_chars(inValue.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace tovikcore
