/*
 * Finds the palette name closest to a colour by a linear search over Lab values, and words the
 * result as a hint. The Lab values are computed once, on the first search, and run parallel to
 * NamedColors, so an index into one is valid for the other.
 */
#include "core/palettes/NearestName.h"

#include "core/color/ColorDifference.h"

#include <cstdio>

namespace NearestName {

namespace {

struct NamedLab {
    ExColor::TColor color;
    ColorDifference::Lab lab;
};

const std::array<NamedLab, PaletteTables::NamedColors.size()>& namedLabs()
{
    static const auto labs = [] {
        std::array<NamedLab, PaletteTables::NamedColors.size()> out {};
        for (std::size_t n = 0; n < out.size(); ++n) {
            const ExColor::TColor color = PaletteTables::ValueTextToColor(PaletteTables::NamedColors[n].valueText);
            out[n] = { color, ColorDifference::labOf(color) };
        }
        return out;
    }();
    return labs;
}

} // namespace

NearestNamedColor nearestNamedColor(ExColor::TColor color)
{
    const ColorDifference::Lab lab = ColorDifference::labOf(color);
    const auto& labs = namedLabs();
    NearestNamedColor nearest;
    for (std::size_t n = 0; n < labs.size(); ++n) {
        // An equal colour ends the search at once, even if an earlier entry was already the
        // nearest so far.
        if (labs[n].color == color)
            return { &PaletteTables::NamedColors[n], 0.0, true };
        const double distance = ColorDifference::ciede2000(lab, labs[n].lab);
        // Strictly less keeps the earlier entry on a tie. The null test lets the first entry in,
        // so the returned pointer is never null and the hint can use it unchecked.
        if (nearest.color == nullptr || distance < nearest.distance)
            nearest = { &PaletteTables::NamedColors[n], distance, false };
    }
    return nearest;
}

std::string nearestNameHint(ExColor::TColor color)
{
    const NearestNamedColor nearest = nearestNamedColor(color);
    const std::string name(nearest.color->name);
    if (nearest.exact)
        return "颜色名称：" + name + "（完全相同）";
    char distance[32];
    std::snprintf(distance, sizeof distance, "%.2f", nearest.distance);
    return "最接近的颜色名称：" + name + ",色差(CIEDE2000)：" + distance;
}

} // namespace NearestName
