#pragma once

#include <array>

namespace NuvexaIF {

// A point in homogeneous coordinates.
struct Vertex {
    double x, y, z, w;
};

// A 4 x 4 matrix for column vectors. In double precision, so that a layer that is meant to land on whole pixels can be
// seen to do so, however deeply it is nested.
struct Transform {
    static Transform Translation(double inX, double inY);
    static Transform Scale(double inX, double inY);
    // About the z axis, from x towards y.
    static Transform Rotation(double inDegrees);

    // The right-hand transform is applied first.
    Transform operator*(const Transform& inRight) const;
    Vertex Apply(double inX, double inY) const;

    std::array<double, 16> elements{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // column after column
};

} // namespace NuvexaIF
