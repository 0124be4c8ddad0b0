/*
 * Ties the settings file to the state: open() creates the IniFile that the state owns, and
 * storeOnClose() later writes through that same object.
 */
#include "ui/state/SettingsSession.h"

#include "core/program/MainFormRules.h"
#include "ui/state/PickerState.h"
#include "widgets/ChromapickApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace SettingsSession {

QString fileName()
{
    // The path arrives as bytes in the file system's encoding; open() turns it back with
    // encodeName for IniFile.
    return QFile::decodeName(QByteArray::fromStdString(Chromapick::SettingsFileName()));
}

PickerSettings::Values open(PickerState& state)
{
    const QString name = fileName();
    QDir().mkpath(QFileInfo(name).absolutePath());
    state.SettingsFile = std::make_unique<Chromapick::IniFile>(QFile::encodeName(name).toStdString());
    // The state keeps ownership; both hotkeys get only a raw pointer.
    state.hotkey().setSettingsFile(state.SettingsFile.get());
    state.pickModeHotkey().setSettingsFile(state.SettingsFile.get());
    return PickerSettings::load(*state.SettingsFile);
}

void storeOnClose(const PickerState& state, QPoint storedPosition, QPoint placedPosition, QPoint position)
{
    if (!state.SettingsFile)
        return;
    PickerSettings::Values settings;
    // Left and Top are decided separately, so a window moved only sideways can still keep its
    // stored Top.
    settings.left = MainFormRules::CoordinateToStore(storedPosition.x(), placedPosition.x(), position.x());
    settings.top = MainFormRules::CoordinateToStore(storedPosition.y(), placedPosition.y(), position.y());
    settings.hotkeyMethod = state.captureMethod() == CaptureMethod::Hotkey;
    settings.comboxIndex = state.notation();
    try {
        PickerSettings::storeOnClose(*state.SettingsFile, settings);
    } catch (const std::exception& error) {
        ChromapickApplication::showErrorBox(QString::fromUtf8(error.what()));
    }
}

} // namespace SettingsSession
