/*
 * Holds small rules of the main window that work on plain values, without widgets.
 */
#include "app/MainFormRules.h"

#include "color/ExColor.h"

namespace MainFormRules {

MixerRow ToggleMixerRow(int outerHeight)
{
    // A height from 230 to 255 counts as collapsed. For clicks to alternate, CollapsedHeight must
    // lie in that range and ExpandedHeight outside it.
    if (outerHeight >= 230 && outerHeight <= 255)
        return { ExpandedHeight, true };
    return { CollapsedHeight, false };
}

int SelectorIndexFromSettings(int storedIndex)
{
    // -1 stands for no selected entry.
    return storedIndex >= 0 && storedIndex < ExColor::NotationCount ? storedIndex : -1;
}

std::string SwatchHint(int n)
{
    return "调色盘" + std::to_string(n);
}

} // namespace MainFormRules
