#pragma once

#include "core/color/ExColor.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The user's own notations: a text with placeholders in braces, rendered through the notation engine's
// colour spaces. "{r}", "{g}", "{b}" 0..255; "{rx}", "{gx}", "{bx}" two hexadecimal digits and "{hex}"
// RRGGBB (upper case); "{rf}", "{gf}", "{bf}" 0..1; "{hsl.h}", "{hsl.s}", "{hsl.l}" and "{hwb.h}",
// "{hwb.w}", "{hwb.b}" (degrees, percent); "{oklab.l}", "{oklab.a}", "{oklab.b}", "{oklch.l}",
// "{oklch.c}", "{oklch.h}" (L 0..1); "{lab.l}", "{lab.a}", "{lab.b}", "{lch.l}", "{lch.c}", "{lch.h}"
// (L 0..100); "{cmyk.c}", "{cmyk.m}", "{cmyk.y}", "{cmyk.k}" (percent). A number placeholder may end in
// ":N" for exactly N decimals (0..9); without it integers stay integers and the rest are written as the
// engine's CSS notations write them, trailing zeros dropped. "{{" and "}}" are literal braces.
namespace ColorTemplate {

// Where a template is wrong: the column (1-based, in characters) and what is wrong there.
struct TemplateError {
    std::size_t column;
    std::string message;

    // "column <n>: <message>"
    std::string text() const;
};

// nullopt for a good template.
std::optional<TemplateError> checkTemplate(std::string_view text);

// The colour in the template; nullopt with `error` set for a bad template.
std::optional<std::string> renderTemplate(std::string_view text, ExColor::TColor color, TemplateError* error = nullptr);

// The settings file's section of named templates: one "name=template" line each.
inline constexpr std::string_view SettingsSection = "CopyTemplates";

struct NamedTemplate {
    std::string name;
    std::string text;
};

} // namespace ColorTemplate
