#pragma once

#include <nuvexaif/Base.h>

#include <cstdint>

namespace NuvexaIF {

// The largest rectangle of the picture's shape that is centred in inRect; inRect itself for an empty picture.
NXRect FitPictureToRect(const NXRect& inRect, std::int32_t inWidth, std::int32_t inHeight, double inPixelAspect = 1.0);

} // namespace NuvexaIF
