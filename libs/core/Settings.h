#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tovikcore {

using Settings = std::map<std::string, std::string, std::less<>>;

// Reads "key=value,key=value". An item without "=" has an empty value.
Settings ParseSettings(std::string_view inText);

// The same, from an environment variable that may be unset.
Settings ReadSettingsFromEnvironment(const char* inVariable);

// A value that is a decimal integer and nothing else; nothing for any other text, or one beyond 64 bits.
std::optional<int64_t> ParseSettingInteger(std::string_view inValue);

} // namespace tovikcore
