#pragma once

namespace tovikcore {

template <typename T>
struct PointT {
    T x{};
    T y{};

    bool operator==(const PointT&) const = default;
};

template <typename T>
struct RectT {
    T left{};
    T top{};
    T width{};
    T height{};

    constexpr T Right() const { return left + width; }
    constexpr T Bottom() const { return top + height; }
    constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }

    bool operator==(const RectT&) const = default;
};

using Point = PointT<int>;
using Rect = RectT<int>;

} // namespace tovikcore
