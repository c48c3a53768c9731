#pragma once

#include "libs/mediatypes/Time.h"

#include <limits>

namespace vantrel {

// Stands in the link records for the duration of a frame or a sample when there is none.
constexpr tovikmediatypes::Ticks kNoRate = std::numeric_limits<tovikmediatypes::Ticks>::max();

} // namespace vantrel
