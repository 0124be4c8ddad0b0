/*
 * Connects the pick mode's two menu items and its hotkey to the mode. The constructor sets no
 * caption, so showHotkey must be called once for the first display.
 */
#include "ui/picking/PickModeMenu.h"

#include "core/capture/ShortCut.h"
#include "ui/capture/PickMode.h"
#include "ui/capture/PickModeHotkey.h"
#include "widgets/UiText.h"

#include <QAction>
#include <QApplication>

PickModeMenu::PickModeMenu(PickMode& mode, PickModeHotkey& hotkey, Items items, QObject* parent)
    : QObject(parent)
    , m_mode(mode)
    , m_hotkey(hotkey)
    , m_items(items)
{
    connect(m_items.start, &QAction::triggered, &m_mode, &PickMode::start);
    connect(&m_hotkey, &HotkeySetting::pressed, this, [this] {
        if (!QApplication::activeModalWidget())
            m_mode.start();
    });
    // m_dialog turns null when the dialog is destroyed, and the item then does nothing.
    connect(m_items.hotkey, &QAction::triggered, this, [this] {
        if (m_dialog)
            m_dialog->exec();
    });
    connect(&m_hotkey, &HotkeySetting::textChanged, this, &PickModeMenu::showHotkey);
    connect(&m_hotkey, &HotkeySetting::availabilityChanged, this, &PickModeMenu::showHotkey);
    connect(&m_hotkey, &HotkeySetting::desktopTriggerChanged, this, &PickModeMenu::showHotkey);
}

// Reads text and availability afresh, so it serves all three signals whatever they carry.
void PickModeMenu::showHotkey()
{
    m_items.hotkey->setText(UiText::fromUtf8(
        ShortCut::PickModeHotkeyCaption(UiText::toUtf8(m_hotkey.shownText()), m_hotkey.isAvailable())));
}
