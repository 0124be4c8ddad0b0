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

// The name of the colour nearest in OKLab (lower case; "gray" rather than "grey"); an exact match when there is one.
std::string nearestName(ExColor::TColor color);

} // namespace CssNames
