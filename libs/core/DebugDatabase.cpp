/*
 * Looks up debugging entries in the TOVIK_DEBUG environment setting, which is read again for each
 * lookup.
 */
#include "libs/core/DebugDatabase.h"

#include "libs/core/Settings.h"

namespace tovikcore::DebugDatabase {

std::string GetEntry(std::string_view inKey, std::string_view inDefault)
{
    const Settings entries = ReadSettingsFromEnvironment("TOVIK_DEBUG");
    const auto found = entries.find(inKey);
    return found == entries.end() ? std::string(inDefault) : found->second;
}

int64_t GetInteger(std::string_view inKey, int64_t inDefault)
{
    // A value that does not parse as an integer gives inDefault too.
    return ParseSettingInteger(GetEntry(inKey, "")).value_or(inDefault);
}

} // namespace tovikcore::DebugDatabase
