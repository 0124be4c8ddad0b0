#pragma once

#include "core/capture/PrecisionRules.h"
#include "core/program/MainFormRules.h"
#include "core/settings/IniFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The picker's settings as one plain value, read from and written to the settings file. Every section and
// key name is said once, in SettingKeys below.
namespace PickerSettings {

enum class Setting { Left, Top, Method, ComboxIndex, Hotkey, AverageSide, ZoomLevel, ScreenCastToken, PickModeHotkey };

struct Key {
    Setting setting;
    std::string_view section;
    std::string_view key;
};

inline constexpr std::array<Key, 9> SettingKeys { {
    { Setting::Left, "Form", "Left" },
    { Setting::Top, "Form", "Top" },
    { Setting::Method, "Options", "Method" },
    { Setting::ComboxIndex, "Options", "ComboxIndex" },
    { Setting::Hotkey, "Options", "Hotkey" },
    { Setting::AverageSide, "Precision", "Average" },
    { Setting::ZoomLevel, "Precision", "ZoomLevel" },
    { Setting::ScreenCastToken, "Wayland", "ScreenCastToken" },
    { Setting::PickModeHotkey, "Precision", "PickModeHotkey" },
} };

inline constexpr std::string_view DefaultHotkeyText = "Alt+C";

struct Values {
    std::int32_t left = MainFormRules::DefaultLeft; // the main window's left edge, screen pixels
    std::int32_t top = MainFormRules::DefaultTop;
    bool hotkeyMethod = true; // false: the swatch drag method
    std::int32_t comboxIndex = 0; // the notation selector's item, -1 for none; any stored value is kept
    std::string hotkeyText { DefaultHotkeyText };

    friend bool operator==(const Values&, const Values&) = default;
};

// How precisely the picker samples: the side of the averaged square and the magnifier's level.
struct Precision {
    int averageSide = PrecisionRules::DefaultAverageSide;
    int zoomLevel = PrecisionRules::DefaultZoomLevel;

    friend bool operator==(const Precision&, const Precision&) = default;
};

// Each value as stored, or its default when missing or unreadable (the file need not exist).
Values load(const Chromapick::IniFile& file);

// What the main window keeps when it closes: Left, Top, Method and ComboxIndex, in this order (not the hotkey,
// which the hotkey dialog stores when confirmed). Throws the file's FileError when the write is refused.
void storeOnClose(Chromapick::IniFile& file, const Values& values);

// The hotkey text, written at once. Throws the file's FileError when the write is refused.
void storeHotkey(Chromapick::IniFile& file, std::string_view hotkeyText);

// The precision as stored; a value missing or outside its table gives its default.
Precision loadPrecision(const Chromapick::IniFile& file);

// The text of the pick mode's hotkey ("Ctrl+Alt+P"); empty, the default, for none.
std::string loadPickModeHotkey(const Chromapick::IniFile& file);
// Writes it at once (empty for none). Throws the file's FileError when the write is refused.
void storePickModeHotkey(Chromapick::IniFile& file, std::string_view hotkeyText);

// Writes both precision values. Throws the file's FileError when the write is refused.
void storePrecision(Chromapick::IniFile& file, const Precision& precision);

// The token with which the desktop's screen cast portal opens the next session without asking the user again
// (under Wayland); empty when none is kept.
std::string loadScreenCastToken(const Chromapick::IniFile& file);

// Keeps the token the desktop gave last (each is good for one session). Throws the file's FileError when the
// write is refused, std::invalid_argument for a token that would break the file (a line break).
void storeScreenCastToken(Chromapick::IniFile& file, std::string_view token);

} // namespace PickerSettings
