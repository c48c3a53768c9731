#include "output/Placement.h"

#include "libs/mediatypes/VideoFrameHeader.h"
#include "model/layer/NXLayer.h"

#include <algorithm>
#include <cmath>

namespace NuvexaIF {

SizeF FitRectToAspect(SizeF inSource, SizeF inDestination, bool inFill)
{
    if (inSource.IsEmpty() || inDestination.IsEmpty())
        return {};
    // Multiplying before dividing keeps equal shapes exact: 1080 x (1280 / 1920) would truncate to 719.
    const bool destinationIsWider = inDestination.width * inSource.height > inDestination.height * inSource.width;
    if (destinationIsWider != inFill)
        return {inSource.width * inDestination.height / inSource.height, inDestination.height};
    return {inDestination.width, inSource.height * inDestination.width / inSource.width};
}

SizeF GetLayerSize(const NXLayer& inLayer)
{
    const auto& values = inLayer.mLayerProperties.mValues;
    return {values[kNXWidth], values[kNXHeight]};
}

SizeF FitRootToBounds(const NXLayer& inRoot, const tovikcore::Rect& inBounds)
{
    const NXLayerProperties& properties = inRoot.mLayerProperties;
    SizeF size = FitRectToAspect(GetLayerSize(inRoot), {double(inBounds.width), double(inBounds.height)},
                                 properties.mContentsGravityFill);
    if (properties.mHorizontalDownsampleOnly)
        size.width *= 2;
    return size;
}

tovikcore::Rect CenterInBounds(SizeF inSize, const tovikcore::Rect& inBounds)
{
    return {TruncateToPixel(inBounds.left + inBounds.width / 2 - inSize.width / 2),
            TruncateToPixel(inBounds.top + inBounds.height / 2 - inSize.height / 2), TruncateToPixel(inSize.width),
            TruncateToPixel(inSize.height)};
}

SizeF FitFrameToLayer(SizeF inSizeInSquarePixels, const NXLayer& inLayer)
{
    const NXLayerProperties& properties = inLayer.mLayerProperties;
    SizeF size = FitRectToAspect(inSizeInSquarePixels, GetLayerSize(inLayer), properties.mContentsGravityFill);
    // The root is widened by the viewport.
    if (properties.mHorizontalDownsampleOnly && inLayer.mName != kRootLayerName)
        size.width *= 2;
    return size;
}

SizeF FitFrameToLayer(const tovikmediatypes::VideoFrameHeader& inHeader, const NXLayer& inLayer)
{
    return FitFrameToLayer(SizeF{inHeader.width * inHeader.pixelAspectRatio.AsDouble(), double(inHeader.height)},
                           inLayer);
}

int32_t TruncateToPixel(double inValue)
{
    constexpr double kLimit = 1 << 28; // sums of a few such values still fit
    return std::isnan(inValue) ? 0 : static_cast<int32_t>(std::clamp(inValue, -kLimit, kLimit));
}

} // namespace NuvexaIF
