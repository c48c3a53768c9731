#pragma once

#include <algorithm>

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

    // Has a side of 0 when the two do not meet.
    constexpr RectT Intersection(const RectT& inOther) const
    {
        const T x = std::max(left, inOther.left);
        const T y = std::max(top, inOther.top);
        return {x, y, std::max(std::min(Right(), inOther.Right()) - x, T{}),
                std::max(std::min(Bottom(), inOther.Bottom()) - y, T{})};
    }

    // The smallest rectangle around both; an empty one does not count.
    constexpr RectT Union(const RectT& inOther) const
    {
        if (IsEmpty() || inOther.IsEmpty())
            return IsEmpty() ? inOther : *this;
        const T x = std::min(left, inOther.left);
        const T y = std::min(top, inOther.top);
        return {x, y, std::max(Right(), inOther.Right()) - x, std::max(Bottom(), inOther.Bottom()) - y};
    }

    bool operator==(const RectT&) const = default;
};

using Point = PointT<int>;
using Rect = RectT<int>;

} // namespace tovikcore
