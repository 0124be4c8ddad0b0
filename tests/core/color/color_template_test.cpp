/*
 * Checks colour templates from both sides: valid texts must pass checkTemplate and render to exact
 * strings, and bad ones must give the same message from checkTemplate and renderTemplate.
 */
#include "core/color/ColorTemplate.h"

#include <gtest/gtest.h>

namespace {

constexpr ExColor::TColor Orange = ExColor::MakeColor(255, 128, 0);

TEST(ColorTemplate, RendersEachKindOfPlaceholder)
{
    // Without ":" trailing zeros are dropped, with it the digits are fixed. Green 128 / 255 =
    // 0.50196 gives "0.502" for {gf} and "0.50" for {gf:2}, while {rf} is just "1". Doubled braces
    // stand for one literal brace.
    const struct {
        std::string_view text;
        std::string_view rendered;
    } cases[] = {
        { "{r},{g},{b}", "255,128,0" },
        { "#{hex} / {rx}{gx}{bx}", "#FF8000 / FF8000" },
        { "{rf} {gf} {bf}", "1 0.502 0" },
        { "{gf:2} {r:1}", "0.50 255.0" },
        { "hsl({hsl.h} {hsl.s}% {hsl.l}%)", "hsl(30.12 100% 50%)" },
        { "{hwb.w} {hwb.b}", "0 0" },
        { "{cmyk.c} {cmyk.m} {cmyk.y} {cmyk.k}", "0 49.8 100 0" },
        { "{{r}} is {r}", "{r} is 255" },
        { "颜色 {hex}", "颜色 FF8000" },
        { "", "" },
    };
    for (const auto& c : cases) {
        // checkTemplate returns the error, so a false result means the template is valid.
        EXPECT_FALSE(ColorTemplate::checkTemplate(c.text)) << c.text;
        EXPECT_EQ(ColorTemplate::renderTemplate(c.text, Orange), c.rendered) << c.text;
    }
    // The spaces of CSS Color 4, on red, whose reference values the notation tests check.
    const ExColor::TColor red = ExColor::MakeColor(255, 0, 0);
    EXPECT_EQ(ColorTemplate::renderTemplate("{oklch.l:3} {oklch.c:3} {oklch.h:0}", red), "0.628 0.258 29");
    EXPECT_EQ(ColorTemplate::renderTemplate("{oklab.l} {oklab.a} {oklab.b}", red), "0.62796 0.22486 0.12585");
    EXPECT_EQ(ColorTemplate::renderTemplate("lab({lab.l:1} {lab.a:1} {lab.b:1}) {lch.c} {lch.h}", red),
        "lab(54.3 80.8 69.9) 106.837 40.858");
}

TEST(ColorTemplate, ABadTemplateNamesItsColumn)
{
    // Columns start at 1 and count characters, not bytes: the two Chinese characters put the brace
    // at column 3. Doubled braces count as typed, so "{{}} " fills five columns and the next
    // placeholder starts at 6.
    const struct {
        std::string_view text;
        std::string_view error;
    } cases[] = {
        { "{red}", "column 1: unknown placeholder '{red}'" },
        { "rgb({r}, {g}, {b", "column 15: '{' without '}'; write '{{' for a brace" },
        { "{r} }", "column 5: '}' without '{'; write '}}' for a brace" },
        { "颜色{r{g}", "column 3: '{' without '}'; write '{{' for a brace" },
        { "{hex:2}", "column 1: '{hex}' takes no decimals" },
        { "{{}} {rf:12}", "column 6: decimals after ':' must be one digit 0..9, not '12'" },
        { "{rf:}", "column 1: decimals after ':' must be one digit 0..9, not ''" },
    };
    for (const auto& c : cases) {
        const auto error = ColorTemplate::checkTemplate(c.text);
        // The error is dereferenced next, so the test has to stop here if there is none.
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->text(), c.error);
        // Starts out empty at column 0, so the text can match only if renderTemplate fills it in.
        ColorTemplate::TemplateError rendered { 0, {} };
        EXPECT_FALSE(ColorTemplate::renderTemplate(c.text, Orange, &rendered));
        EXPECT_EQ(rendered.text(), c.error);
    }
}

} // namespace
