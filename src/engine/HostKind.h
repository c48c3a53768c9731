#pragma once

#include <cstdint>
#include <string_view>

namespace NuvexaIF {

// The encoder is told with every export which application it works for.
enum class HostKind : uint32_t { kOther = 0, kPictavo = 3, kLumivex = 4 };

constexpr HostKind ClassifyHostApplication(const char* inApplicationName)
{
    const std::string_view name = inApplicationName ? inApplicationName : "";
    if (name == "Pictavo")
        return HostKind::kPictavo;
    return name == "Lumivex" ? HostKind::kLumivex : HostKind::kOther;
}

} // namespace NuvexaIF
