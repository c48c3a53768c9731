#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tovikcore {

using Settings = std::map<std::string, std::string, std::less<>>;

// Reads "key=value,key=value". An item without "=" has an empty value.
Settings ParseSettings(std::string_view inText);

// The same, from an environment variable that may be unset.
Settings ReadSettingsFromEnvironment(const char* inVariable);

} // namespace tovikcore
