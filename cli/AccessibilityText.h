#pragma once

#include "core/color/ExColor.h"

#include <string>

// The lines that chromapick-cli's contrast and name commands print.
namespace CliCommands {

// "#767676 on #FFFFFF: 4.54:1, AA normal pass, AA large pass, AAA normal fail, AAA large pass"
std::string contrastLine(ExColor::TColor text, ExColor::TColor background);

// "#FF0001\tred\t0.1234" (CIEDE2000, four decimals), or "#FF0000\tred\texact" for a named colour itself.
std::string nearestNameLine(ExColor::TColor color);

} // namespace CliCommands
