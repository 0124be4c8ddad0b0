/*
 * Words the contrast of two colours for the status bar and its tooltip; each function computes the
 * ratio once and derives both the figure and the verdicts from it.
 */
#include "core/color/ContrastText.h"

#include "core/color/Contrast.h"

namespace ContrastText {

namespace {

std::string levelReached(bool aa, bool aaa)
{
    // AAA is asked first because its minimum lies above the AA one for the same text size. A ratio
    // of 5.0 gives AA for normal text and AAA for large.
    return aaa ? "AAA" : aa ? "AA" : "×";
}

std::string passText(bool passes)
{
    return passes ? "合格" : "不合格";
}

} // namespace

std::string panelText(ExColor::TColor first, ExColor::TColor second)
{
    const double ratio = Contrast::contrastRatio(first, second);
    const Contrast::Verdicts verdicts = Contrast::verdictsOf(ratio);
    return Contrast::ratioText(ratio) + ":1 正文" + levelReached(verdicts.aaNormal, verdicts.aaaNormal) + " 大字"
        + levelReached(verdicts.aaLarge, verdicts.aaaLarge);
}

std::string toolTip(ExColor::TColor first, ExColor::TColor second, bool secondIsLive)
{
    const double ratio = Contrast::contrastRatio(first, second);
    const Contrast::Verdicts verdicts = Contrast::verdictsOf(ratio);
    // Only this opening depends on secondIsLive; the figure and the verdicts are worded alike in
    // both cases.
    std::string text = secondIsLive ? "所选行 " + ExColor::ColorToHTML(first) + " 与实时颜色 "
                                    : "所选两行 " + ExColor::ColorToHTML(first) + " 与 ";
    text += ExColor::ColorToHTML(second) + " 的对比度：" + Contrast::ratioText(ratio) + ":1\n";
    text += "正文：AA " + passText(verdicts.aaNormal) + "，AAA " + passText(verdicts.aaaNormal) + "\n";
    text += "大字：AA " + passText(verdicts.aaLarge) + "，AAA " + passText(verdicts.aaaLarge);
    return text;
}

} // namespace ContrastText
