/*
 * Names a frame's field order; a value outside the three named ones counts as not interlaced.
 */
#pragma once

#include <cstdint>

namespace tovikmediatypes {

enum class FieldType : int32_t { kProgressive = 0, kUpperFirst = 1, kLowerFirst = 2 };

constexpr bool IsInterlaced(FieldType inType)
{
    return inType == FieldType::kUpperFirst || inType == FieldType::kLowerFirst;
}

} // namespace tovikmediatypes
