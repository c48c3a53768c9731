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
    // A root of half-width pixels is fitted at its real shape, so that it is never wider than the bounds.
    SizeF shape = GetLayerSize(inRoot);
    if (properties.mHorizontalDownsampleOnly)
        shape.width *= 2;
    return FitRectToAspect(shape, {double(inBounds.width), double(inBounds.height)}, properties.mContentsGravityFill);
}

tovikcore::Rect CenterInBounds(SizeF inSize, const tovikcore::Rect& inBounds)
{
    return {TruncateToPixel(inBounds.left + inBounds.width / 2 - inSize.width / 2),
            TruncateToPixel(inBounds.top + inBounds.height / 2 - inSize.height / 2), TruncateToPixel(inSize.width),
            TruncateToPixel(inSize.height)};
}

SizeF FitFrameToLayer(SizeF inSizeInSquarePixels, const NXLayer& inLayer, bool inIsNarrowed)
{
    const NXLayerProperties& properties = inLayer.mLayerProperties;
    // The root is widened by the viewport.
    SizeF shape = inSizeInSquarePixels;
    if (inIsNarrowed && inLayer.mName != kRootLayerName)
        shape.width *= 2;
    return FitRectToAspect(shape, GetLayerSize(inLayer), properties.mContentsGravityFill);
}

SizeF FitFrameToLayer(const tovikmediatypes::VideoFrameHeader& inHeader, const NXLayer& inLayer, bool inIsNarrowed)
{
    return FitFrameToLayer(SizeF{inHeader.width * inHeader.pixelAspectRatio.AsDouble(), double(inHeader.height)},
                           inLayer, inIsNarrowed);
}

int32_t TruncateToPixel(double inValue)
{
    constexpr double kLimit = 1 << 28; // sums of a few such values still fit
    return std::isnan(inValue) ? 0 : static_cast<int32_t>(std::clamp(inValue, -kLimit, kLimit));
}

} // namespace NuvexaIF
