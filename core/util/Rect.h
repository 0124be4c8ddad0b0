#pragma once

#include <algorithm>

// Points and rectangles of whole pixels, for screens, windows and the cells and squares drawn on them.
namespace Chromapick {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// (left, top) is the top-left pixel; a width or height of 0 or less holds no pixel.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; } // one past the last column
    constexpr int bottom() const { return top + height; } // one past the last row
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    constexpr int pixelCount() const { return isEmpty() ? 0 : width * height; }
    constexpr bool contains(Point point) const
    {
        return point.x >= left && point.x < right() && point.y >= top && point.y < bottom();
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The pixels both rectangles hold; an empty rectangle (all zero) when they share none.
constexpr Rect intersected(const Rect& a, const Rect& b)
{
    const int left = std::max(a.left, b.left);
    const int top = std::max(a.top, b.top);
    const int right = std::min(a.right(), b.right());
    const int bottom = std::min(a.bottom(), b.bottom());
    return right > left && bottom > top ? Rect { left, top, right - left, bottom - top } : Rect {};
}

} // namespace Chromapick
