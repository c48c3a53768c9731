/*
 * Tries the rectangle's full width first, falls back to its full height when the picture would be
 * too tall, then centres the result and turns it into whole pixels.
 */
#include "model/base/FitToRect.h"

#include "libs/core/Text.h"
#include "libs/core/Trace.h"

#include <cmath>

namespace NuvexaIF {
namespace {

double WidthOf(const NXRect& inRect)
{
    // Widened before subtracting, as the difference of two far edges can overflow 32 bits.
    return static_cast<double>(inRect.right) - inRect.left;
}

double HeightOf(const NXRect& inRect)
{
    return static_cast<double>(inRect.bottom) - inRect.top;
}

std::string Describe(const NXRect& inRect)
{
    return tovikcore::Concat("(", inRect.left, ", ", inRect.top, ", ", inRect.right, ", ", inRect.bottom, ", ",
                             WidthOf(inRect), ", ", HeightOf(inRect), ")");
}

} // namespace

NXRect FitPictureToRect(const NXRect& inRect, std::int32_t inWidth, std::int32_t inHeight, double inPixelAspect)
{
    // isnormal turns away zero, infinity and NaN, which would spoil the divisions below.
    if (inWidth <= 0 || inHeight <= 0 || !std::isnormal(inPixelAspect)) {
        return inRect;
    }
    const double pictureHeight = inHeight / inPixelAspect;
    double width = WidthOf(inRect);
    double height = width * pictureHeight / inWidth;
    // A 1920 x 1080 picture with square pixels in a 1000 x 500 rectangle would be 562.5 high, so
    // the height becomes 500 and the width about 888.9.
    if (height > HeightOf(inRect)) {
        height = HeightOf(inRect);
        width = height * inWidth / pictureHeight;
    }

    // Positions are truncated, sizes rounded.
    const double left = std::trunc(inRect.left + (WidthOf(inRect) - width) * 0.5);
    const double top = std::trunc(inRect.top + (HeightOf(inRect) - height) * 0.5);
    // In that example left is 55.6, cut to 55, and right is 55 + 889 = 944.
    const NXRect fitted{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                        static_cast<std::int32_t>(left + std::trunc(width + 0.5)),
                        static_cast<std::int32_t>(top + std::trunc(height + 0.5))};
    TOVIK_TRACE("NXBaseSequence", 6,
                "NXBaseSequence::FitClipToRect (inRect l,t,r,b,w,h) (outRect l,t,r,b,w,h): ", Describe(inRect), " ",
                Describe(fitted));
    return fitted;
}

} // namespace NuvexaIF
