#pragma once

#include "core/color/ExColor.h"
#include "core/palettes/PaletteTables.h"

#include <string>

// The named colour of the palette tables that looks nearest to a colour.
namespace NearestName {

struct NearestNamedColor {
    const PaletteTables::NamedColor* color = nullptr; // one of PaletteTables::NamedColors
    double distance = 0; // CIEDE2000
    bool exact = false; // the named colour is the very same colour
};

// The nearest of the 140 named colours by CIEDE2000; of equal ones, the first in table order.
NearestNamedColor nearestNamedColor(ExColor::TColor color);

// The hint of a captured row (UTF-8): "颜色名称：red（完全相同）" for a named colour itself, else
// "最接近的颜色名称：red,色差(CIEDE2000)：0.23".
std::string nearestNameHint(ExColor::TColor color);

} // namespace NearestName
