/*
 * Stateless integer rules for the main window; PlaceableCoordinate and CoordinateToStore work as a
 * pair, at placing and at closing.
 */
#include "core/program/MainFormRules.h"

#include "core/color/ExColor.h"

#include <algorithm>

namespace MainFormRules {

MixerRow ToggleMixerRow(int outerHeight)
{
    if (outerHeight >= 230 && outerHeight <= 255)
        return { ExpandedHeight, true };
    return { CollapsedHeight, false };
}

int SelectorIndexFromSettings(int storedIndex)
{
    return storedIndex >= 0 && storedIndex < ExColor::NotationCount ? storedIndex : -1;
}

int PlaceableCoordinate(int stored)
{
    return std::clamp(stored, -32768, 32767);
}

int CoordinateToStore(int stored, int placed, int current)
{
    // A stored 40000 is placed at 32767; if the window still stands there, 40000 is kept.
    return current == placed ? stored : current;
}

std::string SwatchHint(int n)
{
    return "调色盘" + std::to_string(n);
}

} // namespace MainFormRules
