#pragma once

#include <cstdint>

namespace NuvexaIF {

enum class gpu_feature_level : uint32_t { Level9_1, Level9_2, Level9_3, Level10_0, Level10_1, Level11_0, Level11_1 };

} // namespace NuvexaIF
