#pragma once

#include "core/util/Rect.h"

#include <ostream>

// How GoogleTest prints the core's points and rectangles in a failure (found by argument lookup).
namespace Chromapick {

inline void PrintTo(const Point& point, std::ostream* out)
{
    *out << "(" << point.x << ", " << point.y << ")";
}

inline void PrintTo(const Rect& rect, std::ostream* out)
{
    *out << "{" << rect.left << ", " << rect.top << ", " << rect.width << " x " << rect.height << "}";
}

} // namespace Chromapick
