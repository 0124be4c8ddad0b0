#pragma once

#include <string>
#include <string_view>

// The rules of the hotkey dialog that need no window: where it opens and what it tells the user when the
// desktop refuses the combination.
namespace HotkeyDialogRules {

// The dialog's designed client area, in pixels.
inline constexpr int ClientWidth = 155;
inline constexpr int ClientHeight = 113;

// Under a desktop that gives programs no global shortcuts: the note below the buttons, and its height.
inline constexpr const char* DesktopBindingNote
    = "本桌面不让程序自设全局热键。请在系统设置的键盘快捷键中为命令 chromapick --capture 指定按键。";
inline constexpr int DesktopBindingNoteHeight = 76;

// Under a desktop whose global shortcuts bind the keys (it may let the user bind others in its settings): the note
// below the buttons naming the keys it says trigger the capture, and its height.
std::string DesktopTriggerNote(std::string_view trigger);
inline constexpr int DesktopTriggerNoteHeight = 62;

// The dialog opens centred over the main window on the work area of its monitor:
// ScreenLayout::centredOverOwner.

// The warning when OK meets a combination that another program holds: names the refused combination, and
// the kept one as still in use when `keptInForce`, otherwise as not usable either.
std::string RefusedHotkeyWarning(std::string_view refusedText, std::string_view keptText, bool keptInForce);

// The warning when the pick mode's hotkey dialog meets the capture hotkey's combination.
std::string TakenByCaptureWarning(std::string_view refusedText);
// The warning when the capture hotkey's dialog meets the pick mode's hotkey's combination.
std::string TakenByPickModeWarning(std::string_view refusedText);

} // namespace HotkeyDialogRules
