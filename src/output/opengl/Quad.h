#pragma once

#include "output/Placement.h"
#include "output/opengl/Transform.h"

#include <optional>

namespace NuvexaIF {

// A rectangle of a layer as it lands on the target, in pixels from the target's bottom left corner.
class Quad {
public:
    // A rectangle of that size around the transform's origin, where y grows downwards.
    Quad(const Transform& inTransform, SizeF inSize);
    explicit Quad(const tovikcore::Rect& inPixels);

    // With texture coordinates that run from (0, 0) at the bottom left to (1, 1).
    void Draw() const;

    // The part of the area outside which the quad covers nothing.
    tovikcore::Rect GetReachWithin(const tovikcore::Rect& inArea) const;
    // The pixels that it covers, when those form a rectangle on any rasteriser.
    std::optional<tovikcore::Rect> GetCoveredPixels() const;
    // The same when, moreover, an upright picture of that size would put one texel on each pixel.
    std::optional<tovikcore::Rect> GetPixelsMatching(int32_t inWidth, int32_t inHeight) const;

private:
    // Has no perspective, and lies between the near and far planes.
    bool IsFlat() const;
    tovikcore::RectT<double> GetBoundingBox() const;

    std::array<Vertex, 4> mCorners; // the picture's bottom left, bottom right, top right and top left
};

} // namespace NuvexaIF
