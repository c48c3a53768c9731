#pragma once

#include "libs/core/Guid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tovikmediatypes {

struct ColorProfile {
    std::string name;
    std::shared_ptr<const std::vector<uint8_t>> data;

    // Equal for profiles of equal content, in every process.
    tovikcore::Guid ToGuid() const;

    bool operator==(const ColorProfile& inOther) const { return ToGuid() == inOther.ToGuid(); }
};

// Describes colours for hosts and peers. The engine carries it along and converts nothing by it.
struct ColorSpace {
    ColorProfile baseColorProfile;
    int32_t baseProfileType = 0;
    bool linearized = false;

    // What a frame header holds in the colour space's place. Equal for colour spaces of equal content.
    tovikcore::Guid ToGuid() const;

    bool operator==(const ColorSpace& inOther) const { return ToGuid() == inOther.ToGuid(); }
};

inline ColorSpace GetDefaultColorSpace()
{
    return {};
}

} // namespace tovikmediatypes
