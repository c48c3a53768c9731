#pragma once

#include <cstdint>

namespace tovikmediatypes {

// Ordered from fastest to best.
enum class RenderQuality : int32_t { kDraft = 0, kLow = 1, kMedium = 2, kHigh = 3, kMax = 4 };

} // namespace tovikmediatypes
