#include "ui/capture/HotkeySetting.h"

#include "core/capture/HotkeyDialogRules.h"
#include "platform/GlobalHotkey.h"
#include "widgets/UiText.h"

HotkeySetting::HotkeySetting(Platform::GlobalHotkey& platform, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
{
}

std::string HotkeySetting::refusalWarning(ShortCut::TShortCut refused) const
{
    const std::string refusedText = UiText::toUtf8(textOf(refused));
    // The platform's word counts as well: two combinations that differ here may come to one grab on this
    // keyboard, and the program's only other registration is the other hotkey's.
    if (m_other && (takenByOther(refused) || (refused != 0 && refused == m_heldByProgram)))
        return m_other->takenWarning(refusedText);
    return HotkeyDialogRules::RefusedHotkeyWarning(refusedText, UiText::toUtf8(text()), isAvailable());
}

bool HotkeySetting::takenByOther(ShortCut::TShortCut shortCut) const
{
    return shortCut != 0 && m_other && shortCut == m_other->shortCut();
}

void HotkeySetting::noteAnswer(ShortCut::TShortCut shortCut, Platform::GlobalHotkey::Result result)
{
    m_heldByProgram = result == Platform::GlobalHotkey::Result::HeldByOtherId ? shortCut : 0;
}

void HotkeySetting::takeInForce(std::uint32_t id, bool inForce)
{
    if (holdsRegistration(id))
        setAvailable(inForce);
}

void HotkeySetting::takeTrigger(std::uint32_t id, const QString& trigger)
{
    if (holdsRegistration(id))
        setDesktopTrigger(trigger);
}

void HotkeySetting::setDesktopTrigger(const QString& trigger)
{
    if (trigger == m_desktopTrigger)
        return;
    m_desktopTrigger = trigger;
    Q_EMIT desktopTriggerChanged(m_desktopTrigger);
}

QString HotkeySetting::textOf(ShortCut::TShortCut shortCut) const
{
    return UiText::fromUtf8(ShortCut::ShortCutToText(shortCut, keyboard()));
}

ShortCut::TShortCut HotkeySetting::shortCutOf(const QString& text) const
{
    return ShortCut::TextToShortCut(UiText::toUtf8(text), keyboard());
}

ShortCut::KeyboardHasKey HotkeySetting::keyboard() const
{
    return [&platform = m_platform](std::uint16_t key) { return platform.hasKey(key); };
}
