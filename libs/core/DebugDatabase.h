#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Switches for developers and tests, given as TOVIK_DEBUG="key=value,..." and read at each query.
namespace tovikcore::DebugDatabase {

std::string GetEntry(std::string_view inKey, std::string_view inDefault);

// The default also stands in for an entry that is no number.
int64_t GetInteger(std::string_view inKey, int64_t inDefault);

} // namespace tovikcore::DebugDatabase
