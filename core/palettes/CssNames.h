#pragma once

#include "core/color/ExColor.h"

#include <optional>
#include <string>
#include <string_view>

// The named colours of CSS: the 140 names of the named palette with their CSS values, the grey
// spellings and rebeccapurple.
namespace CssNames {

// The colour of a name in any case; nullopt for a name CSS does not know.
std::optional<ExColor::TColor> colorOfName(std::string_view name);

// The CSS name of the colour itself, else the nearest named colour by CIEDE2000; lower case, "gray" not "grey".
std::string nearestName(ExColor::TColor color);

} // namespace CssNames
