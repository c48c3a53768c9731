#pragma once

#include "libs/core/Geometry.h"

#include <cstdint>

namespace tovikmediatypes {
struct VideoFrameHeader;
}

// The rules by which every device sizes and places things.
namespace NuvexaIF {

class NXLayer;

struct SizeF {
    double width = 0;
    double height = 0;

    // Also true for sides that are no numbers.
    bool IsEmpty() const { return !(width > 0 && height > 0); }
    bool operator==(const SizeF&) const = default;
};

// The largest size of the source's shape inside the destination or, to fill it, the smallest around it. Empty when
// either is.
SizeF FitRectToAspect(SizeF inSource, SizeF inDestination, bool inFill);

SizeF GetLayerSize(const NXLayer& inLayer);

// The size in pixels at which a root layer is shown on a surface.
SizeF FitRootToBounds(const NXLayer& inRoot, const tovikcore::Rect& inBounds);

// A view of that size in the middle of the bounds, in whole pixels.
tovikcore::Rect CenterInBounds(SizeF inSize, const tovikcore::Rect& inBounds);

// The size, in the layer's units, at which a layer shows a frame that may have been halved in width only.
SizeF FitFrameToLayer(SizeF inSizeInSquarePixels, const NXLayer& inLayer, bool inIsNarrowed);
SizeF FitFrameToLayer(const tovikmediatypes::VideoFrameHeader& inHeader, const NXLayer& inLayer, bool inIsNarrowed);

// Drops the fraction. Values come from documents, so those far off any surface are limited and NaN becomes 0.
int32_t TruncateToPixel(double inValue);

} // namespace NuvexaIF
