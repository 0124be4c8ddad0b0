/*
 * Builds the dialog's Chinese messages by joining fixed UTF-8 text around the combination names
 * passed in, with no state between calls.
 */
#include "core/capture/HotkeyDialogRules.h"

namespace HotkeyDialogRules {

std::string RefusedHotkeyWarning(std::string_view refusedText, std::string_view keptText, bool keptInForce)
{
    std::string text = "热键 ";
    text += refusedText;
    text += " 已被其他程序占用，无法使用。\n";
    if (keptInForce) {
        text += "仍使用原来的热键 ";
        // An empty name prints as "(无)" here, since the sentence has already announced a name; the
        // next branch drops the name instead.
        text += keptText.empty() ? std::string_view("(无)") : keptText;
        text += "，";
    } else if (keptText.empty()) {
        text += "目前没有可用的热键，";
    } else {
        text += "原来的热键 ";
        text += keptText;
        text += " 目前也无法使用，";
    }
    text += "请另选一组热键。";
    return text;
}

std::string DesktopTriggerNote(std::string_view trigger)
{
    return "桌面使用的组合：" + std::string(trigger) + "（可在系统设置的快捷键中更改）";
}

namespace {

// Common wording of the two warnings below, which differ only in the use they pass.
std::string takenWarning(std::string_view refusedText, std::string_view use)
{
    return "热键 " + std::string(refusedText) + " 已用于" + std::string(use) + "，请另选一组热键。";
}

} // namespace

std::string TakenByCaptureWarning(std::string_view refusedText)
{
    return takenWarning(refusedText, "取色");
}

std::string TakenByPickModeWarning(std::string_view refusedText)
{
    return takenWarning(refusedText, "精确取色");
}

} // namespace HotkeyDialogRules
