#pragma once

#include "core/settings/PickerSettings.h"

#include <QPoint>
#include <QString>

class PickerState;

// The settings file of one run: opened at the start (its folder made when missing) and written at the close.
namespace SettingsSession {

// "Chromapick.ini" in the user's configuration folder.
QString fileName();

// Opens the settings file into the state (which holds it until the window goes) and reads what it holds.
PickerSettings::Values open(PickerState& state);

// Writes the window's position (device pixels: the stored one while the window still stands at
// `placedPosition`, where the start put it, else `position`), the capture method and the notation. A refused
// write is shown in the error box and the close goes on; nothing is written when the file was never opened.
void storeOnClose(const PickerState& state, QPoint storedPosition, QPoint placedPosition, QPoint position);

} // namespace SettingsSession
