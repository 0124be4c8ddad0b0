#pragma once

#include "core/color/ExColor.h"

#include <string>

// What the main window shows of the contrast of two colours (UTF-8).
namespace ContrastText {

// The status-bar panel: the ratio and, for normal and large text, the best level reached ("×" for none),
// as in "4.54:1 正文AA 大字AAA".
std::string panelText(ExColor::TColor first, ExColor::TColor second);

// The panel's tooltip: which two colours were compared, the ratio and the four verdicts. `secondIsLive`
// names the second colour the live colour under the pointer instead of a row of the list.
std::string toolTip(ExColor::TColor first, ExColor::TColor second, bool secondIsLive);

} // namespace ContrastText
