/*
 * Keeps the menu's checked item and hotkey captions in step with PickerState, and writes the
 * user's choice of method back to it. The constructor only connects signals, so the first display
 * needs a call of showCaptureMethod and showHotkeyText.
 */
#include "ui/picking/CaptureMethodMenu.h"

#include "core/capture/ShortCut.h"
#include "ui/state/PickerState.h"
#include "widgets/UiText.h"

#include <QAction>

CaptureMethodMenu::CaptureMethodMenu(PickerState& state, Items items, std::function<void()> sampleDue, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_items(items)
    , m_sampleDue(std::move(sampleDue))
{
    for (QAction* method : { m_items.hotkeyMethod, m_items.dragMethod })
        connect(method, &QAction::triggered, this, [this, method] { MhotkeyClick(method); });
    connect(&m_state, &PickerState::captureMethodChanged, this, &CaptureMethodMenu::showCaptureMethod);
    const auto showHotkey = [this] { showHotkeyText(m_state.hotkey().shownText()); };
    connect(&m_state.hotkey(), &CaptureHotkey::textChanged, this, showHotkey);
    connect(&m_state.hotkey(), &CaptureHotkey::availabilityChanged, this, showHotkey);
    connect(&m_state.hotkey(), &CaptureHotkey::desktopTriggerChanged, this, showHotkey);
}

// setChecked emits toggled but not triggered, so showing the method does not call MhotkeyClick
// back.
void CaptureMethodMenu::showCaptureMethod()
{
    (m_state.captureMethod() == CaptureMethod::Drag ? m_items.dragMethod : m_items.hotkeyMethod)->setChecked(true);
}

void CaptureMethodMenu::showHotkeyText(const QString& text)
{
    const std::string hotkeyText = UiText::toUtf8(text);
    const bool available = m_state.hotkey().isAvailable();
    m_items.hotkeySettings->setText(UiText::fromUtf8(ShortCut::HotkeySettingsCaption(hotkeyText, available)));
    m_items.hint->setText(UiText::fromUtf8(
        ShortCut::CaptureHintCaption(hotkeyText, m_state.captureMethod() == CaptureMethod::Drag, available)));
}

void CaptureMethodMenu::MhotkeyClick(QAction* Sender)
{
    m_state.setCaptureMethod(Sender == m_items.dragMethod ? CaptureMethod::Drag : CaptureMethod::Hotkey);
    // The hint depends on the method as well as on the hotkey, and captureMethodChanged refreshes
    // only the check mark here.
    showHotkeyText(m_state.hotkey().shownText());
    // Called last, when the state has already been given the new method.
    m_sampleDue();
}
