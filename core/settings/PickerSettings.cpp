/*
 * Moves the picker's settings between plain structs and the settings file, looking up the section
 * and key of each value in one table. Nothing is cached: loads read the file anew and stores write
 * to it at once. Values are grouped by when they change, so each store function touches only its
 * own keys and leaves the others as they are.
 */
#include "core/settings/PickerSettings.h"

#include <algorithm>
#include <cassert>

namespace PickerSettings {

namespace {

const Key& keyOf(Setting setting)
{
    const auto found = std::find_if(
        SettingKeys.begin(), SettingKeys.end(), [setting](const Key& key) { return key.setting == setting; });
    // A setting without a row in SettingKeys has nothing to return, so a new enumerator needs its
    // row before it is used here. The reference stays valid because the table is static.
    assert(found != SettingKeys.end());
    return *found;
}

std::int32_t readInteger(const Chromapick::IniFile& file, Setting setting, std::int32_t defaultValue)
{
    const Key& key = keyOf(setting);
    return file.ReadInteger(key.section, key.key, defaultValue);
}

void writeInteger(Chromapick::IniFile& file, Setting setting, std::int32_t value)
{
    const Key& key = keyOf(setting);
    file.WriteInteger(key.section, key.key, value);
}

} // namespace

Values load(const Chromapick::IniFile& file)
{
    const Values defaults;
    Values values;
    values.left = readInteger(file, Setting::Left, defaults.left);
    values.top = readInteger(file, Setting::Top, defaults.top);
    const Key& method = keyOf(Setting::Method);
    values.hotkeyMethod = file.ReadBool(method.section, method.key, defaults.hotkeyMethod);
    values.comboxIndex = readInteger(file, Setting::ComboxIndex, defaults.comboxIndex);
    const Key& hotkey = keyOf(Setting::Hotkey);
    // The default stands in for a missing key only; a key stored with empty text gives an empty
    // hotkey.
    values.hotkeyText = file.ReadString(hotkey.section, hotkey.key, defaults.hotkeyText);
    return values;
}

void storeOnClose(Chromapick::IniFile& file, const Values& values)
{
    // Four separate writes: when one throws, those before it are already in the file and those
    // after it are not made.
    writeInteger(file, Setting::Left, values.left);
    writeInteger(file, Setting::Top, values.top);
    const Key& method = keyOf(Setting::Method);
    file.WriteBool(method.section, method.key, values.hotkeyMethod);
    writeInteger(file, Setting::ComboxIndex, values.comboxIndex);
}

void storeHotkey(Chromapick::IniFile& file, std::string_view hotkeyText)
{
    const Key& hotkey = keyOf(Setting::Hotkey);
    file.WriteString(hotkey.section, hotkey.key, hotkeyText);
}

Precision loadPrecision(const Chromapick::IniFile& file)
{
    const Precision defaults;
    // The two numbers are checked independently, so a bad one does not reset the other. The check
    // belongs here because storePrecision writes its numbers unchecked.
    return { PrecisionRules::ValidAverageSide(readInteger(file, Setting::AverageSide, defaults.averageSide)),
        PrecisionRules::ValidZoomLevel(readInteger(file, Setting::ZoomLevel, defaults.zoomLevel)) };
}

std::string loadPickModeHotkey(const Chromapick::IniFile& file)
{
    const Key& hotkey = keyOf(Setting::PickModeHotkey);
    return file.ReadString(hotkey.section, hotkey.key, std::string());
}

void storePickModeHotkey(Chromapick::IniFile& file, std::string_view hotkeyText)
{
    const Key& hotkey = keyOf(Setting::PickModeHotkey);
    file.WriteString(hotkey.section, hotkey.key, hotkeyText);
}

void storePrecision(Chromapick::IniFile& file, const Precision& precision)
{
    writeInteger(file, Setting::AverageSide, precision.averageSide);
    writeInteger(file, Setting::ZoomLevel, precision.zoomLevel);
}

std::string loadScreenCastToken(const Chromapick::IniFile& file)
{
    const Key& key = keyOf(Setting::ScreenCastToken);
    return file.ReadString(key.section, key.key, "");
}

void storeScreenCastToken(Chromapick::IniFile& file, std::string_view token)
{
    const Key& key = keyOf(Setting::ScreenCastToken);
    // An empty token reads back just as a missing key does, so storing one forgets the previous
    // token.
    file.WriteString(key.section, key.key, token);
}

} // namespace PickerSettings
