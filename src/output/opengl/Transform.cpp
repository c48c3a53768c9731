/*
 * Builds column-major matrices for the plane, and multiplies and applies them. Each column takes
 * four consecutive elements, so a translation sits at indices 12 and 13.
 */
#include "output/opengl/Transform.h"

#include <cmath>
#include <numbers>

namespace NuvexaIF {

Transform Transform::Translation(double inX, double inY)
{
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, inX, inY, 0, 1}};
}

Transform Transform::Scale(double inX, double inY)
{
    return {{inX, 0, 0, 0, 0, inY, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

Transform Transform::Rotation(double inDegrees)
{
    const double sine = std::sin(inDegrees * std::numbers::pi / 180);
    const double cosine = std::cos(inDegrees * std::numbers::pi / 180);
    return {{cosine, sine, 0, 0, -sine, cosine, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

Transform Transform::operator*(const Transform& inRight) const
{
    // The inner braces zero the sum; a default Transform would start it as the identity.
    Transform product{{}};
    for (size_t column = 0; column < 4; ++column) {
        for (size_t row = 0; row < 4; ++row) {
            for (size_t i = 0; i < 4; ++i)
                product.elements[column * 4 + row] += elements[i * 4 + row] * inRight.elements[column * 4 + i];
        }
    }
    return product;
}

Vertex Transform::Apply(double inX, double inY) const
{
    // The point has z = 0 and w = 1, so the third column drops out and the fourth is added whole.
    const auto row = [&](size_t inRow) {
        return elements[inRow] * inX + elements[4 + inRow] * inY + elements[12 + inRow];
    };
    return {row(0), row(1), row(2), row(3)};
}

} // namespace NuvexaIF
