#pragma once

#include "core/color/ExColor.h"
#include "core/palettes/PaletteTables.h"

// The named colour of the palette tables that looks nearest to a colour.
namespace NearestName {

struct NearestNamedColor {
    const PaletteTables::NamedColor* color = nullptr; // one of PaletteTables::NamedColors
    double distance = 0; // CIEDE2000
    bool exact = false; // the named colour is the very same colour
};

// The nearest of the 140 named colours by CIEDE2000; of equal ones, the first in table order.
NearestNamedColor nearestNamedColor(ExColor::TColor color);

} // namespace NearestName
