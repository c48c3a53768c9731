/*
 * Holds the four transformed corners of a rectangle and answers from them how to draw it and which
 * pixels it touches. GetPixelsMatching starts from GetCoveredPixels, and that, like
 * GetReachWithin, first asks IsFlat, since only corners without perspective can be read as pixel
 * positions.
 */
#include "output/opengl/Quad.h"

#include "platform/glcontext/OpenGL.h"

#include <algorithm>
#include <cmath>

namespace NuvexaIF {
namespace {

using tovikcore::Rect;

constexpr std::array<std::array<float, 2>, 4> kTextureCorners{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};

// Less than rasterisers and texture filters resolve, and more than the error in a layer's single-precision values.
constexpr double kInvisibleDistance = 1.0 / 1024;
// Rasterisers round to as little as four bits of a pixel, and each has its own rule for an edge through a centre.
constexpr double kRasterStep = 1.0 / 16;

bool Coincide(double inFirst, double inSecond)
{
    return std::abs(inFirst - inSecond) < kInvisibleDistance;
}

Rect FromEdges(double inLeft, double inBottom, double inRight, double inTop)
{
    const int32_t x = TruncateToPixel(inLeft);
    const int32_t y = TruncateToPixel(inBottom);
    return {x, y, TruncateToPixel(inRight) - x, TruncateToPixel(inTop) - y};
}

} // namespace

Quad::Quad(const Transform& inTransform, SizeF inSize)
{
    const double x = inSize.width / 2;
    const double y = inSize.height / 2;
    // Before the transform y grows downwards, so +y is the picture's bottom. The order must match
    // kTextureCorners, which Draw pairs with it by index.
    mCorners = {inTransform.Apply(-x, y), inTransform.Apply(x, y), inTransform.Apply(x, -y), inTransform.Apply(-x, -y)};
}

// The flip makes up for the downward y of the other constructor. Dividing by 2.0 keeps half
// pixels: 5 pixels from 2 on have their centre at 4.5.
Quad::Quad(const Rect& inPixels)
    : Quad(Transform::Translation(inPixels.left + inPixels.width / 2.0, inPixels.top + inPixels.height / 2.0) *
               Transform::Scale(1, -1),
           {double(inPixels.width), double(inPixels.height)})
{}

void Quad::Draw() const
{
    glBegin(GL_QUADS);
    for (size_t i = 0; i < mCorners.size(); ++i) {
        glTexCoord2fv(kTextureCorners[i].data());
        glVertex4d(mCorners[i].x, mCorners[i].y, mCorners[i].z, mCorners[i].w);
    }
    glEnd();
}

Rect Quad::GetReachWithin(const Rect& inArea) const
{
    if (!IsFlat())
        return inArea;
    // Rounds outwards to include partly covered pixels: edges at 10.2 and 19.5 give 10 to 20.
    const auto box = GetBoundingBox();
    return inArea.Intersection(
        FromEdges(std::floor(box.left), std::floor(box.top), std::ceil(box.Right()), std::ceil(box.Bottom())));
}

std::optional<Rect> Quad::GetCoveredPixels() const
{
    const auto& [a, b, c, d] = mCorners;
    // Flat corners form a parallelogram, so two adjoining sides along the axes settle the other
    // two.
    const bool level = Coincide(a.y, b.y) && Coincide(b.x, c.x);
    const bool onItsSide = Coincide(a.x, b.x) && Coincide(b.y, c.y);
    if (!IsFlat() || !(level || onItsSide))
        return std::nullopt;

    const auto box = GetBoundingBox();
    for (const double edge : {box.left, box.top, box.Right(), box.Bottom()}) {
        // A pixel is covered when its centre is. An edge at 10.4 rounds to 10, but 10.45 is within
        // 1/16 of the centre at 10.5 and could go either way.
        if (std::abs(edge - std::floor(edge) - 0.5) < kRasterStep)
            return std::nullopt;
    }
    return FromEdges(std::round(box.left), std::round(box.top), std::round(box.Right()), std::round(box.Bottom()));
}

std::optional<Rect> Quad::GetPixelsMatching(int32_t inWidth, int32_t inHeight) const
{
    const auto pixels = GetCoveredPixels();
    if (!pixels || pixels->width != inWidth || pixels->height != inHeight)
        return std::nullopt;
    const auto coincide = [](const Vertex& inFirst, const Vertex& inSecond) {
        return Coincide(inFirst.x, inSecond.x) && Coincide(inFirst.y, inSecond.y);
    };
    // Mirrored or turned quads cover the same pixels with their corners in another order, and an
    // edge at 10.4 rounds to 10 but would blend texels. Both fail here.
    return std::ranges::equal(mCorners, Quad(*pixels).mCorners, coincide) ? pixels : std::nullopt;
}

bool Quad::IsFlat() const
{
    return std::ranges::all_of(mCorners, [](const Vertex& inCorner) {
        return std::isfinite(inCorner.x) && std::isfinite(inCorner.y) && std::abs(inCorner.z) < 1 && inCorner.w == 1;
    });
}

tovikcore::RectT<double> Quad::GetBoundingBox() const
{
    const auto [left, right] = std::ranges::minmax(mCorners, {}, &Vertex::x);
    const auto [bottom, top] = std::ranges::minmax(mCorners, {}, &Vertex::y);
    return {left.x, bottom.y, right.x - left.x, top.y - bottom.y};
}

} // namespace NuvexaIF
